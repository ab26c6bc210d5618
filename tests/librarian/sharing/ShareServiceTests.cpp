/*
 * Runs the upload worker and the share service against small local servers, then compares what the
 * client reports with what each server recorded. A test starts a LocalShareServer with a scripted
 * behaviour, builds a ShareServiceConfig that points at it, and either runs an UploadSysexThread
 * to its end or calls ShareService directly. Worker results reach a RecordingListener through the
 * message loop, so the tests wait by pumping that loop and would see nothing if they merely slept.
 * Files come from two temporary folders owned by the fixture.
 */
#include <gtest/gtest.h>
#include <optional>
#include "LocalShareServer.h"
#include "MessagePump.h"
#include "ShareQuery.h"
#include "ShareService.h"
#include "TemporaryFolder.h"
#include "UploadSysexThread.h"

namespace
{
    using Behaviour = LocalShareServer::Behaviour;
    using Transport = LocalShareServer::Transport;
    using Outcome = UploadSysexThread::Outcome;
    using Ending = LocalShareServer::Request::Ending;

    /** Collects what the worker tells, on the message thread. */
    struct RecordingListener : UploadSysexThread::Listener
    {
        void uploadProgressed (double proportion) override      { progress.push_back (proportion); }
        void sharingEnded (Outcome ended) override              { outcome = ended; }

        std::vector<double> progress;
        // Empty until the worker reports its end, which makes it the flag that the waiting loops
        // poll as well as the result.
        std::optional<Outcome> outcome;
    };

    /** The part of a multipart body for one file: its headers and its bytes. */
    struct FormPart
    {
        std::string headers, content;
    };

    // Gives nothing unless the body starts with the boundary and has a closing boundary after the
    // headers. A second part would stay inside the content, so callers compare the content whole.
    std::optional<FormPart> onlyPartOf (const LocalShareServer::Request& request)
    {
        // A content type without "boundary=" leaves only the two dashes here, which the size check
        // below turns away.
        const auto boundary = "--" + request.contentType.fromFirstOccurrenceOf ("boundary=", false, false).toStdString();
        const std::string body (static_cast<const char*> (request.body.getData()), request.body.getSize());
        // The searches are chained: each starts where the one before ended, and a search from npos
        // finds nothing, so one missing piece makes the later ones npos too.
        const auto start = body.find (boundary + "\r\n");
        const auto headersEnd = body.find ("\r\n\r\n", start);
        const auto end = body.find ("\r\n" + boundary + "--", headersEnd);

        if (boundary.size() <= 2 || start != 0 || headersEnd == std::string::npos || end == std::string::npos)
            return std::nullopt;

        const auto headersStart = boundary.size() + 2;
        // The 4 steps over the blank line that ends the headers. With headersEnd at 100 and end at
        // 860, the content starts at 104 and is 860 - 100 - 4 = 756 bytes long.
        return FormPart { body.substr (headersStart, headersEnd - headersStart), body.substr (headersEnd + 4, end - headersEnd - 4) };
    }

    // Works on one snapshot of the record, so the emptiness check and the look at the last request
    // concern the same list. False as long as no request has come in or the newest one is still
    // open.
    bool lastHopHasEnded (const LocalShareServer& server)
    {
        const auto requests = server.getRequests();
        return ! requests.empty() && requests.back().ending != Ending::notRecorded;
    }

    class ShareServiceTest : public ::testing::Test
    {
    protected:
        // The certificate is made in the folder that the servers are given too, which is what lets
        // the client accept their TLS. Fields not set here keep their defaults; tests change them
        // on the returned copy.
        ShareServiceConfig configFor (const LocalShareServer& server) const
        {
            ShareServiceConfig config;
            config.baseAddress = server.getAddress();
            config.caFile = LocalShareServer::makeCertificate (folder.getFolder());
            return config;
        }

        // Writes one 756-byte preset per name and has copies made of them. IDs count up from 100
        // in the order of the names, which is where the 100, 101 and 102 in the expected upload
        // names come from.
        std::unique_ptr<ShareCopies> copiesOf (std::initializer_list<const char*> names)
        {
            juce::Array<juce::File> presets;
            // Every file gets a fill byte of its own (0x31, 0x32 and so on), so presets sent in
            // the wrong order or twice show up in a comparison of contents.
            char fill = 0x31;

            for (auto* name : names)
                presets.add (library.writeBytes (name, 756, fill++));

            auto next = 100;
            // The lambda refers to a local variable, so it may be called only while make is
            // running.
            return ShareCopies::make (presets, [&next] { return next++; });
        }

        /** Runs a worker to its end, pumping the message loop meanwhile. */
        bool runUntilEnded (UploadSysexThread& worker, RecordingListener& listener, int deadlineMs = 20000)
        {
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) deadlineMs;

            // Pumping lets the listener's calls through. The deadline turns a worker that never
            // reports into a failed assertion instead of a test that hangs.
            while (! listener.outcome.has_value() && juce::Time::getMillisecondCounter() < end)
                pumpMessagesFor (10);

            // Both are needed: the outcome has been heard and the worker is no longer busy. After
            // a timeout this is false.
            return listener.outcome.has_value() && ! worker.isWorking();
        }

        // The condition is asked repeatedly, and once more after the loop, so it must have no side
        // effects. That last call also counts a condition that came true during the final slice of
        // pumping.
        static bool waitFor (const std::function<bool()>& condition, int deadlineMs = 20000)
        {
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) deadlineMs;

            while (! condition() && juce::Time::getMillisecondCounter() < end)
                pumpMessagesFor (5);

            return condition();
        }

        // As members of the fixture these outlive the servers and workers, which the tests hold as
        // local variables.
        TemporaryFolder folder { "qln52-share-server-" }, library { "qln52-share-library-" };
    };
}

TEST_F (ShareServiceTest, SharingThreePresetsUploadsEachInOrderThenAsksOnceForTheMail)
{
    LocalShareServer server (folder.getFolder(), Behaviour::accept);
    ASSERT_TRUE (server.isRunning());
    auto copies = copiesOf ({ "Big Bass 2.syx", "80s Lead.syx", "Deep Pad.old.syx" });
    ASSERT_NE (copies, nullptr);
    // Noted now because the copies are moved into the worker below and can't be asked afterwards.
    const auto copyFolder = copies->getFolder();
    juce::Array<juce::MemoryBlock> contents;

    // The contents must be read before the worker starts, since the copies' folder is expected to
    // be gone once it has ended.
    for (const auto& copy : copies->getCopies())
    {
        contents.add ({});
        copy.loadFileAsData (contents.getReference (contents.size() - 1));
    }

    // The comma, line break, spaces and @ signs are there to be percent-encoded: the mail request
    // below shows them as %2C, %0A, %20 and %40, while the exclamation mark stays as it is.
    const auto query = ShareQuery::forMail (copies->getUploadNames(), "New sounds", "Hi,\nEnjoy !", "sam@mail.example", "kim@post.example");
    RecordingListener listener;
    UploadSysexThread worker (configFor (server), std::move (copies), query, listener);
    ASSERT_TRUE (worker.start());
    ASSERT_TRUE (runUntilEnded (worker, listener));

    EXPECT_EQ (*listener.outcome, Outcome::shared);
    // One step of a third for each stored preset; the mail request adds none. The doubles are
    // compared exactly, so the worker's division has to give the very same values.
    EXPECT_EQ (listener.progress, (std::vector<double> { 1.0 / 3.0, 2.0 / 3.0, 1.0 }));
    EXPECT_FALSE (copyFolder.exists());

    const auto requests = server.getRequests();
    // Three uploads and one mail request. This has to be an ASSERT, as the indexes below would
    // otherwise run past the end of a shorter record.
    ASSERT_EQ (requests.size(), 4u);
    // Spaces and inner dots become underscores and the ID goes in before the extension. The name
    // that begins with a digit arrives with a prefix.
    const char* const uploadNames[] = { "Big_Bass_2_100.syx", "Quillatern_5280s_Lead_101.syx", "Deep_Pad_old_102.syx" };

    for (int i = 0; i < 3; ++i)
    {
        const auto& upload = requests[(size_t) i];
        EXPECT_EQ (upload.method, "POST");
        EXPECT_EQ (upload.path, "/upload.php");
        EXPECT_TRUE (upload.contentType.startsWith ("multipart/form-data; boundary=")) << upload.contentType;
        const auto part = onlyPartOf (upload);
        ASSERT_TRUE (part.has_value()) << i;
        // The header block is compared whole, so an additional header in the part would fail too.
        EXPECT_EQ (part->headers, "Content-Disposition: form-data; name=\"userfile\"; filename=\"" + std::string (uploadNames[i])
                                      + "\"\r\nContent-Type: text/plain");
        EXPECT_EQ (juce::MemoryBlock (part->content.data(), part->content.size()), contents[i]) << i;
    }

    // One body whole, to its last byte: the form holds the one part and nothing after it.
    const auto boundary = "--" + requests[0].contentType.fromFirstOccurrenceOf ("boundary=", false, false).toStdString();
    // The size is given because a string made from the pointer alone would end at the first zero
    // byte.
    const std::string content (static_cast<const char*> (contents[0].getData()), contents[0].getSize());
    EXPECT_EQ (std::string (static_cast<const char*> (requests[0].body.getData()), requests[0].body.getSize()),
               boundary + "\r\nContent-Disposition: form-data; name=\"userfile\"; filename=\"Big_Bass_2_100.syx\"\r\n"
               "Content-Type: text/plain\r\n\r\n" + content + "\r\n" + boundary + "--\r\n");

    EXPECT_EQ (requests[3].method, "GET");
    // %5B%5D is an encoded pair of square brackets. The field is repeated once per preset, in the
    // order of the uploads.
    EXPECT_EQ (requests[3].path, "/sendEmail.php?files%5B%5D=Big_Bass_2_100.syx&files%5B%5D=Quillatern_5280s_Lead_101.syx"
                                 "&files%5B%5D=Deep_Pad_old_102.syx&Subject=New%20sounds&emailBody=Hi%2C%0AEnjoy%20!"
                                 "&userEmail=sam%40mail.example&destEmail=kim%40post.example");
    // No headers of our own on the mail request.
    for (const auto& header : requests[3].headerNames)
        EXPECT_TRUE (header == "host" || header == "accept") << header;
}

TEST_F (ShareServiceTest, ARefusedUploadEndsTheSharingWithoutAMailRequest)
{
    LocalShareServer server (folder.getFolder(), Behaviour::refuse);
    ASSERT_TRUE (server.isRunning());
    auto copies = copiesOf ({ "Bass.syx", "Lead.syx" });
    const auto copyFolder = copies->getFolder();
    RecordingListener listener;
    UploadSysexThread worker (configFor (server), std::move (copies), "userEmail=a", listener);
    ASSERT_TRUE (worker.start());
    ASSERT_TRUE (runUntilEnded (worker, listener));

    EXPECT_EQ (*listener.outcome, Outcome::failed);
    // Progress counts stored presets only, so a refusal of the first one reports none.
    EXPECT_TRUE (listener.progress.empty());
    // One request means that neither the second preset was tried nor the mail asked for.
    ASSERT_EQ (server.getRequests().size(), 1u);
    EXPECT_EQ (server.getRequests()[0].path, "/upload.php");
    // The copies are cleared away after a failure just as after a success.
    EXPECT_FALSE (copyFolder.exists());
}

TEST_F (ShareServiceTest, AReplyLongerThanTheLimitCountsAsAFailure)
{
    LocalShareServer server (folder.getFolder(), Behaviour::oversized);
    ASSERT_TRUE (server.isRunning());
    const ShareService service (configFor (server), {});
    const auto preset = library.writeBytes ("Bass.syx", 756);

    const auto reply = service.upload (preset, "Bass_1.syx");
    // A reply over the limit is treated as not received at all, whatever its status was.
    EXPECT_FALSE (reply.received);
    EXPECT_FALSE (ShareService::isStoredUpload (reply));
    EXPECT_FALSE (service.requestMail ("userEmail=a").isSuccessStatus());

    RecordingListener listener;
    UploadSysexThread worker (configFor (server), copiesOf ({ "Bass.syx", "Lead.syx" }), "userEmail=a", listener);
    ASSERT_TRUE (worker.start());
    ASSERT_TRUE (runUntilEnded (worker, listener));
    EXPECT_EQ (*listener.outcome, Outcome::failed);
    EXPECT_EQ (server.getRequests().size(), 3u);   // two direct calls and the worker's one upload
}

TEST_F (ShareServiceTest, AServerThatStopsAnsweringIsGivenUpWhileTheMessageLoopRuns)
{
    LocalShareServer server (folder.getFolder(), Behaviour::hang);
    ASSERT_TRUE (server.isRunning());
    auto config = configFor (server);
    // Shortened so that the silent server is given up quickly, well inside the 20 seconds the loop
    // allows.
    config.lowSpeedSeconds = 1;

    RecordingListener listener;
    UploadSysexThread worker (config, copiesOf ({ "Bass.syx" }), "userEmail=a", listener);
    int ticks = 0;
    const auto started = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (worker.start());

    // Written out here instead of using runUntilEnded because the turns have to be counted.
    while (! listener.outcome.has_value() && juce::Time::getMillisecondCounter() - started < 20000)
    {
        pumpMessagesFor (10);
        ++ticks;
    }

    ASSERT_TRUE (listener.outcome.has_value());
    EXPECT_EQ (*listener.outcome, Outcome::failed);
    // The check below asks for half of the ideal number of turns: 1500 ms would need 1500 / 10 / 2
    // = 75. A start or a callback that blocked the message thread would leave far fewer.
    const auto elapsed = juce::Time::getMillisecondCounter() - started;
    // The loop kept turning at its own pace while the worker waited on the network.
    EXPECT_GE (ticks, (int) elapsed / 10 / 2);
    EXPECT_EQ (server.getRequests().size(), 1u);
}

TEST_F (ShareServiceTest, AServerTricklingItsReplyIsGivenUpAtTheTotalTimeLimit)
{
    LocalShareServer server (folder.getFolder(), Behaviour::trickle);
    ASSERT_TRUE (server.isRunning());
    auto config = configFor (server);
    // A server that keeps sending a little must not stretch the request, so the total limit of two
    // seconds has to hold next to the low-speed one.
    config.lowSpeedSeconds = 1;
    config.totalTimeoutSeconds = 2;

    RecordingListener listener;
    UploadSysexThread worker (config, copiesOf ({ "Bass.syx" }), "userEmail=a", listener);
    const auto started = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (worker.start());

    // Waiting longer than the 10 seconds checked below lets a late end be reported with its
    // measured time and not as a bare timeout.
    ASSERT_TRUE (runUntilEnded (worker, listener, 30000));
    EXPECT_EQ (*listener.outcome, Outcome::failed);
    EXPECT_LE (juce::Time::getMillisecondCounter() - started, 10000u);   // two seconds, and room for a busy machine
    EXPECT_EQ (server.getRequests().size(), 1u);
}

// The limit held for each hop: five redirects on the service's own server took six times it.
TEST_F (ShareServiceTest, TheTotalTimeLimitHoldsForTheWholeRequestWithEveryRedirectInIt)
{
    const auto preset = library.writeBytes ("Bass.syx", 756, 0x42);
    enum class Call { upload, mail };

    for (const auto call : { Call::upload, Call::mail })
    {
        SCOPED_TRACE (call == Call::upload ? "upload" : "mail");
        // The location is a path without a host, so the redirect comes back to this same server
        // and both hops land in one record.
        LocalShareServer server (folder.getFolder(), Behaviour::slowRedirect, Transport::tls,
                                 call == Call::upload ? "/upload.php?again" : "/sendEmail.php?again");
        ASSERT_TRUE (server.isRunning());
        // The first answer comes at 1.5 s and leaves 0.5 s for the second hop. The limit therefore
        // strikes at 2 s, ahead of the second answer due at 3 s.
        auto config = configFor (server);
        config.totalTimeoutSeconds = 2;   // each hop takes 1.5 s: the second is cut short
        const ShareService client (config, {});

        const auto started = juce::Time::getMillisecondCounter();
        const auto reply = call == Call::upload ? client.upload (preset, "Bass_1.syx") : client.requestMail ("userEmail=a");
        const auto elapsed = juce::Time::getMillisecondCounter() - started;

        EXPECT_FALSE (reply.received);
        // A connection that failed at once would also give no reply. The lower bound, with 100 ms
        // of slack, shows that the time limit was what ended the call.
        EXPECT_GE (elapsed, 1900u);
        EXPECT_LE (elapsed, 5000u) << "two seconds, and room for a busy machine; a limit per hop takes nine";

        // The server's record tells the cut apart from a hop that got the whole limit again
        // (answered after three seconds, then given up between hops), which no clock can on
        // a busy machine: the second hop is left by the client before its answer is due.
        ASSERT_TRUE (waitFor ([&] { return lastHopHasEnded (server); }));
        // Fetched after the wait because the server notes how a hop ended on its own side,
        // possibly later than the client's return.
        const auto requests = server.getRequests();
        ASSERT_EQ (requests.size(), 2u);
        EXPECT_EQ (requests[0].ending, Ending::answered) << "the first hop ends well inside the limit";
        EXPECT_EQ (requests[1].ending, Ending::clientLeft) << "the second hop was answered: it had the whole limit again";
    }
}

TEST_F (ShareServiceTest, CancelEndsAHangingUploadWithinASecond)
{
    LocalShareServer server (folder.getFolder(), Behaviour::hang);
    ASSERT_TRUE (server.isRunning());
    auto copies = copiesOf ({ "Bass.syx", "Lead.syx" });
    const auto copyFolder = copies->getFolder();
    RecordingListener listener;
    UploadSysexThread worker (configFor (server), std::move (copies), "userEmail=a", listener);
    ASSERT_TRUE (worker.start());
    // Cancelling only once the request has reached the server makes sure that a transfer in
    // progress is interrupted, not a worker that has yet to connect.
    ASSERT_TRUE (waitFor ([&] { return server.getRequests().size() == 1; }));

    const auto cancelled = juce::Time::getMillisecondCounter();
    worker.cancel();
    ASSERT_TRUE (waitFor ([&] { return ! worker.isWorking(); }, 5000));
    EXPECT_LE (juce::Time::getMillisecondCounter() - cancelled, 1500u);   // a second, and room for a busy machine

    // The worker can be done before its listener has heard of it, so the outcome gets a wait of
    // its own.
    ASSERT_TRUE (runUntilEnded (worker, listener));
    EXPECT_EQ (*listener.outcome, Outcome::cancelled);
    EXPECT_FALSE (copyFolder.exists());
    // Still the one upload: after the cancel neither the second preset nor the mail request goes
    // out.
    EXPECT_EQ (server.getRequests().size(), 1u);
}

TEST_F (ShareServiceTest, ARedirectToPlainHttpIsNotFollowed)
{
    // Started first, as its address goes into the other server's redirect.
    LocalShareServer plain (folder.getFolder(), Behaviour::accept, Transport::plain);
    ASSERT_TRUE (plain.isRunning());
    LocalShareServer redirecting (folder.getFolder(), Behaviour::redirect, Transport::tls, plain.getAddress() + "/upload.php");
    ASSERT_TRUE (redirecting.isRunning());
    auto config = configFor (redirecting);
    config.allowPlainHttpToLoopback = true;   // even then: redirects lead to HTTPS only

    RecordingListener listener;
    UploadSysexThread worker (config, copiesOf ({ "Bass.syx" }), "userEmail=a", listener);
    ASSERT_TRUE (worker.start());
    ASSERT_TRUE (runUntilEnded (worker, listener));

    EXPECT_EQ (*listener.outcome, Outcome::failed);
    EXPECT_EQ (redirecting.getRequests().size(), 1u);
    // This server accepts whatever it gets, so only its empty record proves that the redirect was
    // not followed.
    EXPECT_TRUE (plain.getRequests().empty());
}

TEST_F (ShareServiceTest, OnlyTheServicesOwnReplyCountsAndNoRedirectLeadsToAnotherServer)
{
    LocalShareServer other (folder.getFolder(), Behaviour::accept);
    ASSERT_TRUE (other.isRunning());
    const auto preset = library.writeBytes ("Bass.syx", 756, 0x42);
    enum class Call { upload, mail };

    struct Case { const char* what; Call call; Behaviour behaviour; juce::String location; bool success; size_t requestsToTheService; };
    // After a 302 a client may turn a POST into a GET and lose the body, so for an upload it
    // counts as a failure even on the same server. A 307 keeps the method and is followed there.
    // The mail request is a GET already, so a 302 does it no harm.
    const Case cases[] = {
        { "upload, 302 to another server",     Call::upload, Behaviour::redirect,              other.getAddress() + "/upload.php", false, 1 },
        { "upload, 307 to another server",     Call::upload, Behaviour::redirectKeepingMethod, other.getAddress() + "/upload.php", false, 1 },
        { "upload, 302 on the same server",    Call::upload, Behaviour::redirect,              "/upload.php?moved",                false, 1 },
        { "upload, 307 on the same server",    Call::upload, Behaviour::redirectKeepingMethod, "/upload.php?moved",                true,  2 },
        { "mail, 302 to another server",       Call::mail,   Behaviour::redirect,              other.getAddress() + "/sendEmail.php", false, 1 },
        { "mail, 302 on the same server",      Call::mail,   Behaviour::redirect,              "/sendEmail.php?moved",             true,  2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LocalShareServer service (folder.getFolder(), c.behaviour, Transport::tls, c.location);
        ASSERT_TRUE (service.isRunning());
        const ShareService client (configFor (service), {});

        if (c.call == Call::upload)
            EXPECT_EQ (ShareService::isStoredUpload (client.upload (preset, "Bass_1.syx")), c.success);
        else
            EXPECT_EQ (client.requestMail ("userEmail=a").isSuccessStatus(), c.success);

        const auto requests = service.getRequests();
        // Two requests stand for the original and its one redirect; one means the client stopped
        // at the redirect.
        ASSERT_EQ (requests.size(), c.requestsToTheService);
        EXPECT_TRUE (other.getRequests().empty()) << "nothing reaches another server";

        // A 307 posts the preset again, whole, where it was sent.
        if (c.call == Call::upload && c.success)
        {
            EXPECT_EQ (requests.back().method, "POST");
            EXPECT_EQ (requests.back().path, "/upload.php?moved");
            const auto part = onlyPartOf (requests.back());
            ASSERT_TRUE (part.has_value());
            EXPECT_EQ (part->content, std::string (756, '\x42'));
        }
    }
}

TEST_F (ShareServiceTest, OnlyTrustedHttpsOrAnAllowedLoopbackHttpIsReached)
{
    LocalShareServer secure (folder.getFolder(), Behaviour::accept);
    LocalShareServer plain (folder.getFolder(), Behaviour::accept, Transport::plain);
    ASSERT_TRUE (secure.isRunning());
    ASSERT_TRUE (plain.isRunning());
    // Takes what follows the last colon, so a row can change the host name or scheme and still aim
    // at the port where the server listens.
    const auto port = [] (const LocalShareServer& server) { return server.getAddress().fromLastOccurrenceOf (":", false, false); };
    const auto preset = library.writeBytes ("Bass.syx", 756);

    struct Case { const char* what; juce::String address; bool trustCertificate, allowPlain, stored; const LocalShareServer* server; };
    const Case cases[] = {
        { "trusted https",                 secure.getAddress(),                   true,  false, true,  &secure },
        { "https, certificate not trusted", secure.getAddress(),                  false, false, false, &secure },
        { "https, name not on certificate", "https://localhost:" + port (secure), true,  false, false, &secure },
        { "plain http, not allowed",       plain.getAddress(),                    true,  false, false, &plain },
        { "plain http to 127.0.0.1, allowed", plain.getAddress(),                 true,  true,  true,  &plain },
        { "plain http to localhost, allowed", "http://localhost:" + port (plain), true,  true,  false, &plain },
        { "another scheme",                "ftp://127.0.0.1:" + port (plain),     true,  true,  false, &plain },
    };

    for (const auto& c : cases)
    {
        // The rows share two servers whose records keep growing, so only the difference counts.
        // The secure server goes from 0 to 1 in the first row and must stay at 1 for the next two.
        const auto before = c.server->getRequests().size();
        ShareServiceConfig config;
        config.baseAddress = c.address;
        config.caFile = c.trustCertificate ? LocalShareServer::makeCertificate (folder.getFolder())
                                           : juce::File();   // the system's store, which knows nothing of it
        config.allowPlainHttpToLoopback = c.allowPlain;

        const auto reply = ShareService (config, {}).upload (preset, "Bass_1.syx");
        EXPECT_EQ (ShareService::isStoredUpload (reply), c.stored) << c.what << ": " << reply.problem;
        // A refused address must leave no request behind, which shows that the client gave up
        // before sending one and not after.
        EXPECT_EQ (c.server->getRequests().size(), before + (c.stored ? 1u : 0u)) << c.what;
    }
}
