/*
 * Reads a caption file through FFmpeg and turns it into plain-text cues with millisecond times.
 * Parse checks the file's size and readability, forces the demuxer by the file's ending, takes the
 * first subtitle stream whose decoder yields text, and decodes packet by packet. PlainOfAss strips
 * markup from each cue, and Entities then decodes SubRip character references. The cues are sorted
 * by start, which At needs for its binary search. Input holds the FFmpeg objects so that every
 * early return frees them.
 */
#include "Captions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {
// The key doubles as the source text and is looked up under the "Captions" context.
QString Words(const char *key) {
    return QCoreApplication::translate("Captions", key);
}

// FFmpeg's text decoders hand each cue over as an ASS dialogue event:
// "ReadOrder,Layer,Style,Name,MarginL,MarginR,MarginV,Effect,Text". The
// text keeps ASS markup: override blocks in braces, "\N" for a line break,
// "\h" for a hard space and a backslash before a literal brace or
// backslash.
QString PlainOfAss(const char *event) {
    QString text = QString::fromUtf8(event);
    // Counting stops at the eighth comma, so commas inside the text survive:
    // "0,0,Default,,0,0,0,,Hi, there" yields "Hi, there". An event with fewer than eight commas
    // yields an empty string, and the caller drops it.
    int fields = 0, at = 0;
    while (fields < 8 && at < text.size()) {
        if (text.at(at) == ',') ++fields;
        ++at;
    }
    if (fields < 8) return {};
    QString out;
    for (int i = at; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == '{') {
            // An unclosed brace drops the rest of the event's text.
            const int close = text.indexOf('}', i);
            if (close < 0) break;
            i = close;
        } else if (c == '\\' && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            // Escapes it does not know keep their backslash. A lone backslash at the very end
            // falls to the plain branch and is kept.
            if (next == 'N' || next == 'n')
                out += '\n';
            else if (next == 'h')
                out += QChar(0x00A0);
            else if (next == '{' || next == '}' || next == '\\')
                out += next;
            else
                out += c, out += next;
        } else {
            out += c;
        }
    }
    // Lines are trimmed one by one; a line left empty is dropped.
    QStringList lines;
    for (const QString &line : out.split('\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) lines << trimmed;
    }
    return lines.join('\n');
}

// FFmpeg's WebVTT decoder turns the format's character references into
// text; its SubRip decoder passes them through, though SubRip files carry
// HTML's entities as often as its tags. The usual ones are read here, once.
QString Entities(const QString &text) {
    static const QPair<const char *, QChar> named[] = {
        {"amp", '&'},           {"lt", '<'},           {"gt", '>'},
        {"quot", '"'},          {"apos", '\''},        {"nbsp", QChar(0x00A0)},
        {"lrm", QChar(0x200E)}, {"rlm", QChar(0x200F)}};
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // Only an '&' with a ';' at most ten characters on is tried as a reference. An unknown or
        // unprintable one keeps its '&' and scanning resumes at the next character, so "&foo;"
        // passes through unchanged. Decoding does not repeat: "&amp;lt;" becomes "&lt;".
        const int end = text.at(i) == '&' ? text.indexOf(';', i) : -1;
        if (end < 0 || end - i > 10) {
            out += text.at(i);
            continue;
        }
        const QString name = text.mid(i + 1, end - i - 1);
        bool known = false;
        if (name.startsWith('#')) {
            bool number = false;
            const uint code = name.startsWith("#x", Qt::CaseInsensitive)
                                  ? name.mid(2).toUInt(&number, 16)
                                  : name.mid(1).toUInt(&number, 10);
            if (number && code > 0 && code <= 0x10FFFF && QChar::isPrint(code)) {
                out += QString::fromUcs4(&code, 1);
                known = true;
            }
        } else {
            for (const auto &entity : named)
                if (name == QLatin1String(entity.first)) {
                    out += entity.second;
                    known = true;
                    break;
                }
        }
        // Jumping to the ';' makes the loop's increment resume just after the reference.
        if (known)
            i = end;
        else
            out += text.at(i);
    }
    return out;
}

// The objects are freed in the reverse order of their creation, and each stays null until it is
// made.
struct Input {
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVPacket *packet = nullptr;
    ~Input() {
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};
} // namespace

const char *Captions::FormatOf(const QString &name) {
    if (name.endsWith(".vtt", Qt::CaseInsensitive)) return "webvtt";
    if (name.endsWith(".srt", Qt::CaseInsensitive)) return "srt";
    return "";
}

Captions::Result Captions::Parse(const QString &path) {
    Result result;
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        result.error = Words("Caption Missing.");
        return result;
    }
    if (info.size() > maxFileBytes) {
        result.error = Words("Caption Too Large.");
        return result;
    }
    Input in;
    const char *name = FormatOf(path);
    // With no known ending the format is null, and FFmpeg guesses from the contents.
    const AVInputFormat *forced = *name ? av_find_input_format(name) : nullptr;
    if (avformat_open_input(&in.format, QFile::encodeName(path).constData(), forced, nullptr) < 0) {
        result.error = Words("Caption Unreadable.");
        return result;
    }
    int stream = -1;
    // Only the first subtitle stream is read, even when a container holds several.
    for (unsigned i = 0; i < in.format->nb_streams; ++i) {
        if (in.format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE) {
            stream = int(i);
            break;
        }
    }
    const AVCodec *decoder =
        stream < 0 ? nullptr : avcodec_find_decoder(in.format->streams[stream]->codecpar->codec_id);
    // Picture subtitles (a container's DVD or PGS track) are no captions.
    if (!decoder || !(avcodec_descriptor_get(decoder->id)->props & AV_CODEC_PROP_TEXT_SUB)) {
        result.error = Words("Caption Unreadable.");
        return result;
    }
    in.codec = avcodec_alloc_context3(decoder);
    in.packet = av_packet_alloc();
    if (!in.codec || !in.packet ||
        avcodec_parameters_to_context(in.codec, in.format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(in.codec, decoder, nullptr) < 0) {
        result.error = Words("Caption Unreadable.");
        return result;
    }
    const bool subRip = decoder->id == AV_CODEC_ID_SUBRIP || decoder->id == AV_CODEC_ID_SRT;
    const AVRational base = in.format->streams[stream]->time_base;
    const AVRational ms{1, 1000};
    int r = 0;
    while ((r = av_read_frame(in.format, in.packet)) >= 0) {
        // A packet without a timestamp cannot be placed in time, so it is skipped.
        if (in.packet->stream_index != stream || in.packet->pts == AV_NOPTS_VALUE) {
            av_packet_unref(in.packet);
            continue;
        }
        AVSubtitle subtitle{};
        int got = 0;
        const int used = avcodec_decode_subtitle2(in.codec, &subtitle, &got, in.packet);
        if (used >= 0 && got) {
            Cue cue;
            cue.startMs = av_rescale_q(in.packet->pts, base, ms);
            // The packet's duration wins; without it, the decoder's display time (in milliseconds)
            // is used. With time base 1/1000, pts 5000 and duration 2500, the cue runs from 5000
            // to 7500.
            cue.endMs = in.packet->duration > 0
                            ? cue.startMs + av_rescale_q(in.packet->duration, base, ms)
                            : cue.startMs + subtitle.end_display_time;
            QStringList parts;
            for (unsigned i = 0; i < subtitle.num_rects; ++i) {
                const AVSubtitleRect *rect = subtitle.rects[i];
                const QString text = rect->ass    ? PlainOfAss(rect->ass)
                                     : rect->text ? QString::fromUtf8(rect->text).trimmed()
                                                  : QString();
                if (!text.isEmpty()) parts << text;
            }
            cue.text = subRip ? Entities(parts.join('\n')) : parts.join('\n');
            // Cues with no text or no positive length are dropped.
            if (!cue.text.isEmpty() && cue.endMs > cue.startMs) result.cues << cue;
            avsubtitle_free(&subtitle);
        }
        av_packet_unref(in.packet);
    }
    // A read error after some cues keeps them. Only an error with no cue read is reported as
    // unreadable rather than empty.
    if (r != AVERROR_EOF && result.cues.isEmpty()) {
        result.error = Words("Caption Unreadable.");
        return result;
    }
    if (result.cues.isEmpty()) {
        result.error = Words("Caption Empty.");
        return result;
    }
    // A stable sort keeps file order among cues with equal starts.
    std::stable_sort(result.cues.begin(), result.cues.end(),
                     [](const Cue &a, const Cue &b) { return a.startMs < b.startMs; });
    return result;
}

int Captions::At(const QList<Cue> &cues, qint64 ms) {
    // Cues may overlap; the latest one started that is still on wins.
    auto it = std::upper_bound(cues.begin(), cues.end(), ms,
                               [](qint64 t, const Cue &c) { return t < c.startMs; });
    // Sorted by start, an earlier cue may still run past a short later
    // one; a few steps back cover any sensible overlap.
    for (int steps = 0; it != cues.begin() && steps < 8; ++steps) {
        --it;
        if (ms < it->endMs) return int(it - cues.begin());
    }
    return -1;
}
