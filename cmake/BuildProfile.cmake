# Brand values compiled into the program. Other builds differ only in these.
set(ORVELLA_BRAND_ID "5f3a9c1e7b2d4a6c8e0f1a2b" CACHE STRING "Brand identifier, 24 hex digits")
set(ORVELLA_SITE_HOST "orvella.example" CACHE STRING "Host of the product web site (help and download pages)")
set(ORVELLA_SERVICE_HOST "api.orvella.example" CACHE STRING "Host of the course service")
set(ORVELLA_CONTENT_DOMAIN "cdn.orvella.example" CACHE STRING "Domain of the content hosts")
set(ORVELLA_SUPPORT "support@orvella.example" CACHE STRING "Support address")
set(ORVELLA_DEFAULT_LANGUAGE "fa" CACHE STRING "Language name preselected on first start")
set(ORVELLA_LANGUAGES "English&Farsi" CACHE STRING "Offered languages joined by &")
set(ORVELLA_ACCENT_COLOR "#d3b105" CACHE STRING "")
set(ORVELLA_SIDE_COLOR "#39393b" CACHE STRING "")
set(ORVELLA_TITLE_COLOR "#FFF" CACHE STRING "")
set(ORVELLA_TEXT_COLOR "#FFF" CACHE STRING "")
set(ORVELLA_CURRENT_ROW_COLOR "#8e8e90" CACHE STRING "")
set(ORVELLA_CURRENT_ROW_TEXT_COLOR "#FFF" CACHE STRING "")
set(ORVELLA_BUTTON_COLOR "#d3b105" CACHE STRING "")
set(ORVELLA_ALERT_COLOR "#d5002b" CACHE STRING "")
set(ORVELLA_HANDLE_START_COLOR "#f3ead5" CACHE STRING "")
set(ORVELLA_HANDLE_END_COLOR "#d8ba51" CACHE STRING "")
set(ORVELLA_LINK_COLOR "#FF0" CACHE STRING "")
set(ORVELLA_ARROW_VARIANT "w" CACHE STRING "")

if(NOT ORVELLA_BRAND_ID MATCHES "^[0-9a-fA-F]+$")
    message(FATAL_ERROR "ORVELLA_BRAND_ID must be hexadecimal")
endif()
string(LENGTH "${ORVELLA_BRAND_ID}" _brand_len)
if(NOT _brand_len EQUAL 24)
    message(FATAL_ERROR "ORVELLA_BRAND_ID must have 24 hex digits")
endif()

# Development builds only (the demo, local trials): every request for the
# service host or a content host goes to this "address:port" instead, keeping
# the real host name in the Host header and as the TLS name to verify; and
# the authority in this PEM file is trusted besides the system's. Both empty
# in release builds.
set(ORVELLA_LOCAL_ENDPOINT "" CACHE STRING "address:port standing in for the service and content hosts (development only)")
set(ORVELLA_LOCAL_HTTP_ENDPOINT "" CACHE STRING "address:port standing in for the content hosts' plain-HTTP addresses (development only)")
set(ORVELLA_TRUSTED_CA "" CACHE FILEPATH "Extra certificate authority to trust (development only)")
foreach(_endpoint ORVELLA_LOCAL_ENDPOINT ORVELLA_LOCAL_HTTP_ENDPOINT)
    if(${_endpoint} AND NOT ${_endpoint} MATCHES "^[0-9.]+:[0-9]+$")
        message(FATAL_ERROR "${_endpoint} must be an IPv4 address and a port, like 127.0.0.1:47443")
    endif()
endforeach()
