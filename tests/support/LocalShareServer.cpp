/*
 * Runs a small HTTP or HTTPS server in a Python child process on the loopback address, so that a
 * client can be tested against chosen good and bad answers. The constructor writes the script,
 * starts it and waits for the port it picked. From then on the two processes share only files in
 * the folder: the script appends each request to a log, and getRequests reads that log back. The
 * destructor kills the process.
 */
#include "LocalShareServer.h"

namespace
{
    // The arguments are folder, name, behaviour, transport and an optional location. Binding to
    // port 0 lets the system pick a free port, and the port file is renamed into place so that a
    // reader never finds it half written. Each connection has its own thread, so log lines are
    // written under a lock. A request is logged before it is answered, so even one left hanging
    // shows up. With a redirect behaviour, a request whose path already equals the location gets
    // the ordinary answer, which ends the redirect.
    const char* const serverScript = R"PY(
import base64, itertools, json, os, select, ssl, sys, threading, time
from http.server import ThreadingHTTPServer, BaseHTTPRequestHandler

folder, name, behaviour, transport = sys.argv[1:5]
location = sys.argv[5] if len(sys.argv) > 5 else ''
log_path = os.path.join(folder, name + '-requests.jsonl')
lock = threading.Lock()
ids = itertools.count()

class Handler(BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, *args):
        pass

    def write_log(self, entry):
        with lock, open(log_path, 'a') as log:
            log.write(json.dumps(entry) + '\n')

    def record(self, body):
        self.id = next(ids)
        self.write_log({'id': self.id, 'method': self.command, 'path': self.path,
                        'contentType': self.headers.get('Content-Type', ''),
                        'headers': [key.lower() for key in self.headers.keys()],
                        'body': base64.b64encode(body).decode('ascii')})

    def record_ending(self, ending):
        self.write_log({'endingOf': self.id, 'ending': ending})

    def client_leaves_within(self, seconds):
        # The client has sent its whole request and sends nothing more: the connection
        # becomes readable only when the client closes it.
        readable, _, _ = select.select([self.connection], [], [], seconds)
        return bool(readable)

    def slow_redirect(self):
        if self.client_leaves_within(1.5):
            self.record_ending('clientLeft')
            self.close_connection = True
        else:
            self.answer(307, b'', [('Location', location)])
            self.record_ending('answered')

    def answer(self, status, body, headers=()):
        self.send_response(status)
        for key, value in headers:
            self.send_header(key, value)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def trickle(self):
        # Two bytes a second, above any low-speed limit, for at most a minute.
        self.send_response(200)
        self.send_header('Content-Length', '1000')
        self.end_headers()
        for _ in range(120):
            self.wfile.write(b'u')
            self.wfile.flush()
            time.sleep(0.5)

    def handle_any(self):
        length = int(self.headers.get('Content-Length', '0'))
        self.record(self.rfile.read(length) if length else b'')
        upload = self.path.startswith('/upload.php')
        if behaviour == 'hang':
            time.sleep(3600)
        elif behaviour == 'trickle':
            self.trickle()
        elif behaviour == 'slowRedirect':
            self.slow_redirect()
        elif behaviour in ('redirect', 'redirect307') and self.path != location:
            self.answer(302 if behaviour == 'redirect' else 307, b'', [('Location', location)])
        elif behaviour == 'refuse' and upload:
            self.answer(500, b'error')
        elif behaviour == 'oversized':
            self.answer(200, b'uploadSucceed' + b' ' * (70 * 1024))
        else:
            self.answer(200, b'uploadSucceed' if upload else b'mail sent')

    do_GET = do_POST = handle_any

server = ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
if transport == 'tls':
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(folder, 'cert.pem'), os.path.join(folder, 'key.pem'))
    server.socket = context.wrap_socket(server.socket, server_side=True)
port_path = os.path.join(folder, name + '-port')
with open(port_path + '.tmp', 'w') as port_file:
    port_file.write(str(server.server_address[1]))
os.rename(port_path + '.tmp', port_path)
server.serve_forever()
)PY";

    // These strings must match the ones the script compares. It has no branch for "accept", which
    // falls through to its last one: status 200 and the success text.
    const char* behaviourName (LocalShareServer::Behaviour behaviour)
    {
        switch (behaviour)
        {
            case LocalShareServer::Behaviour::accept:     return "accept";
            case LocalShareServer::Behaviour::refuse:     return "refuse";
            case LocalShareServer::Behaviour::hang:       return "hang";
            case LocalShareServer::Behaviour::oversized:  return "oversized";
            case LocalShareServer::Behaviour::redirect:   return "redirect";
            case LocalShareServer::Behaviour::redirectKeepingMethod: return "redirect307";
            case LocalShareServer::Behaviour::trickle:    return "trickle";
            case LocalShareServer::Behaviour::slowRedirect: return "slowRedirect";
        }

        return "accept";
    }

    /** The system's own interpreter when there is one: it starts at once, where a version
        manager's wrapper can take seconds. */
    juce::String python()
    {
        const juce::File system ("/usr/bin/python3");
        return system.existsAsFile() ? system.getFullPathName() : juce::String ("python3");
    }

    // False when the command does not start, runs longer than 60 seconds or exits with a code
    // other than 0.
    bool runToEnd (const juce::StringArray& command)
    {
        juce::ChildProcess child;
        return child.start (command) && child.waitForProcessToFinish (60000) && child.getExitCode() == 0;
    }

    // Finds the request by id, not by position, because requests on other connections may be
    // logged between a request and its ending.
    void recordEnding (std::vector<LocalShareServer::Request>& requests, const juce::var& entry)
    {
        using Ending = LocalShareServer::Request::Ending;
        const auto id = (int) entry["endingOf"];

        for (auto& request : requests)
            if (request.id == id)
                request.ending = entry["ending"].toString() == "clientLeft" ? Ending::clientLeft : Ending::answered;
    }
}

// Makes the certificate once per folder and reuses it afterwards. The script loads cert.pem and
// key.pem by these names. The address is given as a subject alternative name because clients check
// an IP address against that entry.
juce::File LocalShareServer::makeCertificate (const juce::File& folder)
{
    const auto certificate = folder.getChildFile ("cert.pem");

    if (! certificate.existsAsFile())
        runToEnd ({ "openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                    "-keyout", folder.getChildFile ("key.pem").getFullPathName(),
                    "-out", certificate.getFullPathName(), "-days", "2",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1" });

    return certificate;
}

// The random name gives each server its own log and port file, so several can share one folder
// along with its script and certificate.
LocalShareServer::LocalShareServer (const juce::File& serverFolder, Behaviour behaviour, Transport transportToUse,
                                    const juce::String& location)
    : folder (serverFolder),
      name ("server-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())),
      transport (transportToUse)
{
    if (transport == Transport::tls)
        makeCertificate (folder);

    const auto script = folder.getChildFile ("share_server.py");

    if (! script.existsAsFile())
        script.replaceWithText (serverScript);

    const auto portFile = folder.getChildFile (name + "-port");

    // The order must match the script's sys.argv. Stream flags of 0 ask for no output, so there is
    // no pipe that could fill up unread and stall the server.
    if (! process.start ({ python(), script.getFullPathName(), folder.getFullPathName(), name, behaviourName (behaviour),
                           transport == Transport::tls ? "tls" : "plain", location }, 0))
        return;

    const auto deadline = juce::Time::getMillisecondCounter() + 20000;

    // Stops early when the process has exited, for instance because Python failed on the script,
    // instead of sitting out the 20 seconds.
    while (! portFile.existsAsFile() && process.isRunning() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (10);

    // Without a port file the text is empty and the port becomes 0.
    port = portFile.loadFileAsString().getIntValue();
}

LocalShareServer::~LocalShareServer()
{
    // The script serves forever and does not end by itself.
    process.kill();
}

juce::String LocalShareServer::getAddress() const
{
    return (transport == Transport::tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + juce::String (port);
}

// Reads the whole log anew on each call, so it can be used while the server is still running and
// returns what has been logged so far, in log order.
std::vector<LocalShareServer::Request> LocalShareServer::getRequests() const
{
    std::vector<Request> requests;
    juce::StringArray lines;
    lines.addLines (folder.getChildFile (name + "-requests.jsonl").loadFileAsString());

    for (const auto& line : lines)
    {
        const auto entry = juce::JSON::parse (line);

        // A last line caught half written does not parse to an object and is left for a later
        // call.
        if (! entry.isObject())
            continue;

        if (entry.hasProperty ("endingOf"))
        {
            // The script logs a request before its ending, so the request is already in the list.
            recordEnding (requests, entry);
            continue;
        }

        Request request { (int) entry["id"], entry["method"].toString(), entry["path"].toString(), entry["contentType"].toString(), {}, {} };

        if (const auto* names = entry["headers"].getArray())
            for (const auto& headerName : *names)
                request.headerNames.add (headerName.toString());

        // Only the bytes written: a stream's block grows ahead of them while it writes.
        juce::MemoryOutputStream body;
        // The script sends bodies as Base64 because JSON text cannot hold arbitrary bytes: "aGk="
        // becomes the two bytes of "hi".
        juce::Base64::convertFromBase64 (body, entry["body"].toString());
        request.body = body.getMemoryBlock();
        requests.push_back (std::move (request));
    }

    return requests;
}
