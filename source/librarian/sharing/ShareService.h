#pragma once

#include <functional>
#include <string>
#include "ShareServiceConfig.h"

/** The two calls of the preset sharing service, made with libcurl's easy interface: only
    HTTPS, the peer's certificate and host name checked, at most five redirects and only to
    the service's own server (an upload only by 307 or 308, which post the preset again), a
    bounded wait for a silent server and for the whole request, and replies no longer than
    64 KiB. A call blocks its thread; it gives up within about a second once shouldStop says so. */
class ShareService
{
public:
    struct Reply
    {
        /** False when no complete reply arrived: refused address, no connection, failed
            certificate check, time-out, stop request or a reply longer than the cap. */
        bool received = false;
        long status = 0;
        std::string body;
        juce::String problem;

        bool isSuccessStatus() const noexcept   { return received && status >= 200 && status < 300; }
    };

    using StopCheck = std::function<bool()>;

    ShareService (ShareServiceConfig config, StopCheck shouldStop);

    /** POSTs the file as the multipart form field "userfile" under the given file name. A
        file that is no regular file or larger than any copy (NoReplaceFile) is not sent:
        the reply tells it could not be read. */
    Reply upload (const juce::File& file, const juce::String& uploadName) const;
    /** GETs "/sendEmail.php" with the query, which must already be encoded. */
    Reply requestMail (const juce::String& encodedQuery) const;

    /** An upload is stored when the service answers 2xx with the text "uploadSucceed". */
    static bool isStoredUpload (const Reply&);

    static constexpr size_t maximumReplyBytes = 64 * 1024;
    static constexpr long maximumRedirects = 5;

private:
    struct Transfer;

    Reply perform (const juce::String& path, const std::function<bool (Transfer&)>& prepare) const;
    juce::String allowedProtocols (const juce::String& address) const;
    /** Where the reply just received sends the request on, or "" when it is the answer. */
    static juce::String redirectToFollow (Transfer&, const juce::String& serviceAddress);

    const ShareServiceConfig config;
    const StopCheck shouldStop;
};
