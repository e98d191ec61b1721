-- Collects mpv's own A/V figures for the engine benchmark: the median of
-- "avsync" (audio minus video, seconds) over the clip and the time from the
-- script's start to the first frame on screen. Printed at shutdown.
local samples = {}
local started = mp.get_time()
local first = nil

mp.observe_property("avsync", "number", function(_, value)
    if value then samples[#samples + 1] = value end
end)
mp.register_event("playback-restart", function()
    if not first then first = mp.get_time() - started end
end)
mp.register_event("shutdown", function()
    table.sort(samples)
    local median = #samples > 0 and samples[math.floor((#samples + 1) / 2)] or 0
    io.stdout:write(string.format("mpv_first_picture_ms %.0f\nmpv_avsync_samples %d\nmpv_avsync_median_ms %.1f\n",
        (first or 0) * 1000, #samples, median * 1000))
end)
