# The preset sharing service. Its address is fixed when the product is built, never read
# from the settings file, so an edited settings file cannot send presets and e-mail
# addresses elsewhere. Left unset it lies under ".invalid", which never resolves.
set(QLN52_SHARE_SERVICE_ADDRESS "https://presets.quillatern52.invalid" CACHE STRING
    "Base address of the preset sharing service (https only)")
if(NOT QLN52_SHARE_SERVICE_ADDRESS MATCHES "^https://[^/?#\"\\\\]+(/[^?#\"\\\\]*)?$")
    message(FATAL_ERROR "QLN52_SHARE_SERVICE_ADDRESS must be an https address without query, got '${QLN52_SHARE_SERVICE_ADDRESS}'")
endif()

# libcurl 7.85 is the first with the protocol lists given as text.
find_package(CURL 7.85 REQUIRED)
target_link_libraries(qln52_core PRIVATE CURL::libcurl)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/source/librarian/sharing/ShareServiceConfig.cpp PROPERTIES
    COMPILE_DEFINITIONS "QLN52_SHARE_SERVICE_ADDRESS=\"${QLN52_SHARE_SERVICE_ADDRESS}\"")
