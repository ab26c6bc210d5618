/*
 * Makes the two HTTP requests of a sharing with libcurl: a form post that carries one preset, and
 * a GET that asks for the mail. Both go through perform(), which refuses addresses
 * allowedProtocols() does not accept, lets a callback add what is particular to the request, and
 * follows redirects itself under one deadline. A Transfer owns the handle, form and headers for
 * one perform() call and gathers the reply, while its progress callback lets the stop check break
 * the request off. Failures come back as the problem text of a Reply.
 */
#include "ShareService.h"
#include "NoReplaceFile.h"
#include "RegularFileReader.h"
#include <curl/curl.h>
#include <chrono>
#include <mutex>
#include <tuple>

namespace
{
    void initialiseCurlOnce()
    {
        static std::once_flag once;
        std::call_once (once, [] { curl_global_init (CURL_GLOBAL_DEFAULT); });
    }

    struct UrlParts
    {
        juce::String scheme, host, port;

        /** The same server: scheme, host and port (the scheme's own when none is written). */
        bool isSameServerAs (const UrlParts& other) const
        {
            // An address that could not be parsed has an empty host and so matches nothing, not
            // even itself.
            return host.isNotEmpty() && scheme.equalsIgnoreCase (other.scheme) && host.equalsIgnoreCase (other.host) && port == other.port;
        }
    };

    UrlParts partsOf (const juce::String& address)
    {
        UrlParts parts;
        auto* url = curl_url();

        if (url != nullptr && curl_url_set (url, CURLUPART_URL, address.toRawUTF8(), 0) == CURLUE_OK)
        {
            const std::tuple<CURLUPart, juce::String*, unsigned int> wanted[] = { { CURLUPART_SCHEME, &parts.scheme, 0 },
                                                                                 { CURLUPART_HOST, &parts.host, 0 },
                                                                                 { CURLUPART_PORT, &parts.port, CURLU_DEFAULT_PORT } };

            for (auto [part, target, flags] : wanted)
            {
                char* text = nullptr;

                if (curl_url_get (url, part, &text, flags) == CURLUE_OK)
                    *target = juce::String::fromUTF8 (text);

                // libcurl allocated the text, so libcurl frees it; after a failed read it is null,
                // which curl_free accepts.
                curl_free (text);
            }
        }

        curl_url_cleanup (url);
        return parts;
    }

    /** 307 and 308 ask for the same request again elsewhere; 301, 302 and 303 for a GET,
        which would carry no preset. */
    bool keepsTheRequest (long status)   { return status == 307 || status == 308; }
    bool isRedirect (long status)        { return status == 301 || status == 302 || status == 303 || keepsTheRequest (status); }
}

/** One request: the easy handle, its form and what the server has answered so far. */
struct ShareService::Transfer
{
    explicit Transfer (const StopCheck& stop) : shouldStop (stop)  { initialiseCurlOnce(); }

    ~Transfer()
    {
        // Setting the headers and the form on the handle does not pass their ownership to libcurl.
        // Each of the three may be null here, which these calls accept.
        curl_slist_free_all (headers);
        curl_mime_free (form);
        curl_easy_cleanup (handle);
    }

    static size_t collect (char* data, size_t size, size_t count, void* user)
    {
        auto& transfer = *static_cast<Transfer*> (user);
        const auto bytes = size * count;

        // Checked before the append, so the body never grows beyond the limit, however large the
        // arriving piece is.
        if (transfer.body.size() + bytes > maximumReplyBytes)
        {
            transfer.replyTooLong = true;
            return 0;   // makes libcurl give the transfer up
        }

        transfer.body.append (data, bytes);
        return bytes;
    }

    static int progressed (void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        const auto& stop = static_cast<Transfer*> (user)->shouldStop;
        // Any value but 0 makes libcurl abort the transfer. An empty stop check means the request
        // cannot be stopped this way.
        return stop != nullptr && stop() ? 1 : 0;
    }

    CURL* const handle = curl_easy_init();
    curl_mime* form = nullptr;
    curl_slist* headers = nullptr;
    const StopCheck& shouldStop;
    std::string body;
    bool replyTooLong = false;
    char error[CURL_ERROR_SIZE] = {};
};

ShareService::ShareService (ShareServiceConfig configToUse, StopCheck stopCheck)
    : config (std::move (configToUse)), shouldStop (std::move (stopCheck))
{
}

juce::String ShareService::allowedProtocols (const juce::String& address) const
{
    const auto parts = partsOf (address);

    if (parts.scheme == "https" && parts.host.isNotEmpty())
        return "https";

    if (parts.scheme == "http" && parts.host == "127.0.0.1" && config.allowPlainHttpToLoopback)
        return "http,https";

    return {};
}

ShareService::Reply ShareService::perform (const juce::String& path, const std::function<bool (Transfer&)>& prepare) const
{
    Reply reply;
    const auto address = config.baseAddress.trimCharactersAtEnd ("/") + path;
    const auto protocols = allowedProtocols (address);

    if (protocols.isEmpty())
    {
        reply.problem = "refused address " + address;
        return reply;
    }

    Transfer transfer (shouldStop);
    auto* curl = transfer.handle;

    if (curl == nullptr || ! prepare (transfer))
    {
        reply.problem = "request not prepared";
        return reply;
    }

    curl_easy_setopt (curl, CURLOPT_URL, address.toRawUTF8());
    curl_easy_setopt (curl, CURLOPT_PROTOCOLS_STR, protocols.toRawUTF8());
    // Redirects are followed here, one at a time, never by libcurl, which would take the
    // preset to whatever server a reply names.
    curl_easy_setopt (curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt (curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 asks that the certificate names the host being contacted; the option above checks who
    // issued it.
    curl_easy_setopt (curl, CURLOPT_SSL_VERIFYHOST, 2L);

    if (config.caFile != juce::File())
    {
        // Only the configured certificates, not the system's folder of them as well.
        curl_easy_setopt (curl, CURLOPT_CAINFO, config.caFile.getFullPathName().toRawUTF8());
        curl_easy_setopt (curl, CURLOPT_CAPATH, nullptr);
    }

    curl_easy_setopt (curl, CURLOPT_NOPROXY, "127.0.0.1");
    // Without this libcurl may use signals for its timeouts, and those belong to the whole
    // process, not to this thread.
    curl_easy_setopt (curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt (curl, CURLOPT_CONNECTTIMEOUT_MS, (long) config.connectTimeoutMs);
    curl_easy_setopt (curl, CURLOPT_LOW_SPEED_LIMIT, (long) config.lowSpeedBytesPerSecond);
    curl_easy_setopt (curl, CURLOPT_LOW_SPEED_TIME, (long) config.lowSpeedSeconds);
    curl_easy_setopt (curl, CURLOPT_WRITEFUNCTION, &Transfer::collect);
    curl_easy_setopt (curl, CURLOPT_WRITEDATA, &transfer);
    // The progress function is called only with this set to 0; otherwise the stop check would
    // never be asked.
    curl_easy_setopt (curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt (curl, CURLOPT_XFERINFOFUNCTION, &Transfer::progressed);
    curl_easy_setopt (curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt (curl, CURLOPT_ERRORBUFFER, transfer.error);

    // One deadline for the request, every redirect included: libcurl's own limit is per hop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (config.totalTimeoutSeconds);

    for (long redirects = 0;; ++redirects)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()).count();

        // Zero would mean no limit at all.
        if (left <= 0)
        {
            reply.problem = "no reply within " + juce::String (config.totalTimeoutSeconds) + " s";
            return reply;
        }

        // Each hop gets what the earlier ones left: with 60 s in all and 20 s used, the next may
        // take 40000 ms.
        curl_easy_setopt (curl, CURLOPT_TIMEOUT_MS, (long) left);
        const auto result = curl_easy_perform (curl);

        if (result != CURLE_OK)
        {
            // Asked first, because libcurl itself reports the refusal in collect() merely as a
            // failed write.
            reply.problem = transfer.replyTooLong ? juce::String ("reply longer than the limit")
                                                  : juce::String (transfer.error[0] != 0 ? transfer.error : curl_easy_strerror (result));
            return reply;
        }

        curl_easy_getinfo (curl, CURLINFO_RESPONSE_CODE, &reply.status);
        const auto next = redirectToFollow (transfer, address);

        // The counter holds the redirects already followed. At the limit the loop ends with the
        // redirect's status still in the reply, which sets the problem below.
        if (next.isEmpty() || redirects == maximumRedirects)
            break;

        // Drops the redirect's own page, so that the reply and its length limit concern the last
        // answer alone.
        transfer.body.clear();
        curl_easy_setopt (curl, CURLOPT_URL, next.toRawUTF8());
    }

    // Says that an HTTP answer arrived, whatever its status; an error page or a redirect not
    // followed counts as well.
    reply.received = true;
    reply.body = std::move (transfer.body);

    if (isRedirect (reply.status))
        reply.problem = "redirect not followed";

    return reply;
}

juce::String ShareService::redirectToFollow (Transfer& transfer, const juce::String& serviceAddress)
{
    long status = 0;
    char* location = nullptr;
    curl_easy_getinfo (transfer.handle, CURLINFO_RESPONSE_CODE, &status);

    // libcurl gives the target as an absolute address even when the server sent a relative one.
    // The text belongs to the handle, so it is copied below and not freed.
    if (! isRedirect (status) || curl_easy_getinfo (transfer.handle, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || location == nullptr)
        return {};

    // Only the service's own reply counts: a preset is never posted to another server, and
    // an upload turned into a GET would be answered without the preset ever being sent.
    const auto next = juce::String::fromUTF8 (location);

    // The mail request has no form, so it may follow any of the five redirects; an upload answered
    // with 302 stops here. A step from https to http on the same host is refused too, as the
    // scheme differs.
    if (! partsOf (next).isSameServerAs (partsOf (serviceAddress)) || (transfer.form != nullptr && ! keepsTheRequest (status)))
        return {};

    return next;
}

ShareService::Reply ShareService::upload (const juce::File& file, const juce::String& uploadName) const
{
    // The whole preset is read before a connection is made, so an unreadable or oversized file
    // costs no request.
    const auto bytes = RegularFileReader::read (file, NoReplaceFile::maximumCopySize);

    if (! bytes)
    {
        Reply unreadable;
        unreadable.problem = "cannot read " + file.getFullPathName();
        return unreadable;
    }

    return perform ("/upload.php", [&] (Transfer& transfer)
    {
        // Given to the transfer at once, so its destructor frees the form even when a step below
        // fails.
        transfer.form = curl_mime_init (transfer.handle);
        auto* part = curl_mime_addpart (transfer.form);

        // The data goes in with its size, so zero bytes inside a preset do not end it early.
        if (part == nullptr
            || curl_mime_name (part, "userfile") != CURLE_OK
            || curl_mime_filename (part, uploadName.toRawUTF8()) != CURLE_OK
            || curl_mime_type (part, "text/plain") != CURLE_OK
            || curl_mime_data (part, static_cast<const char*> (bytes->getData()), bytes->getSize()) != CURLE_OK)
            return false;

        // Without it a server that does not answer "100 Continue" costs a second per file.
        transfer.headers = curl_slist_append (nullptr, "Expect:");
        curl_easy_setopt (transfer.handle, CURLOPT_HTTPHEADER, transfer.headers);
        curl_easy_setopt (transfer.handle, CURLOPT_MIMEPOST, transfer.form);
        return true;
    });
}

ShareService::Reply ShareService::requestMail (const juce::String& encodedQuery) const
{
    // The query is added as it stands, so the caller must have escaped it already, as
    // ShareQuery::forMail() does.
    return perform ("/sendEmail.php" + (encodedQuery.isEmpty() ? juce::String() : "?" + encodedQuery),
                    [] (Transfer& transfer)
                    {
                        curl_easy_setopt (transfer.handle, CURLOPT_HTTPGET, 1L);
                        return true;
                    });
}

bool ShareService::isStoredUpload (const Reply& reply)
{
    // A success status alone does not prove the preset was stored; the body must be this exact
    // word. Trimming lets "uploadSucceed" followed by a line break count.
    return reply.isSuccessStatus() && juce::String (reply.body).trim() == "uploadSucceed";
}
