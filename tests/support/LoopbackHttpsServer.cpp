/*
 * Runs a Python web server as a child process and talks to it over two pipes, one JSON object per
 * line. Commands go to the child's standard input; a reader thread takes the port,
 * acknowledgements and requests from its output and wakes waiting callers through m_changed.
 * Requests on paths set with Ask are answered on that same thread by the test's handler. One mutex
 * guards the state shared by both sides and the writes to the child. The TLS certificates are made
 * once per process with the openssl tool and shared by every server.
 */
#include "LoopbackHttpsServer.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>

#include "TestPaths.h"

extern char** environ;

namespace {

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The tool prints a label, an equals sign and the fingerprint; only the part after the sign is
// kept, without the line end. Any failure gives an empty string, which the length check in
// MakeCertificates catches.
std::string ReadFingerprint(const std::string& file) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(
        ::popen(("openssl x509 -noout -fingerprint -sha1 -in '" + file + "'").c_str(), "r"), ::pclose);
    if (!pipe) return "";
    char line[256] = {};
    if (std::fgets(line, sizeof(line), pipe.get()) == nullptr) return "";
    std::string text = line;
    const size_t equals = text.find('=');
    if (equals == std::string::npos) return "";
    text = text.substr(equals + 1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

// On failure error is set and the rest may be incomplete. The folder stays filled in once it
// exists, so that SCertificateHolder can still remove it.
STestCertificates MakeCertificates() {
    STestCertificates made;
    const char* temp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(temp != nullptr && temp[0] == '/' ? temp : "/tmp") + "/mf-test-tls-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        made.error = "mkdtemp failed";
        return made;
    }
    made.folder = pattern;
    // The opening quote is closed by each command after the file name: dir followed by ca.key'
    // gives one quoted path, so a folder with spaces still works.
    const std::string dir = "'" + made.folder + "/";
    made.caFile = made.folder + "/ca.pem";
    made.otherCaFile = made.folder + "/other-ca.pem";
    made.leafFile = made.folder + "/leaf.pem";
    made.leafKeyFile = made.folder + "/leaf.key";
    made.otherHostLeafFile = made.folder + "/other-host.pem";
    made.otherHostLeafKeyFile = made.folder + "/other-host.key";
    {
        std::ofstream ext(made.folder + "/leaf.ext");
        ext << "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
               "extendedKeyUsage=serverAuth\n";
        std::ofstream other(made.folder + "/other-host.ext");
        other << "subjectAltName=DNS:game.example.invalid\nbasicConstraints=CA:FALSE\n"
                 "extendedKeyUsage=serverAuth\n";
    }
    // The nodes option leaves the private keys unencrypted, so nothing stops to ask for a
    // passphrase.
    const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const std::string caExt =
        " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign";
    // The order matters: both authorities come first, then each leaf's request before its signing.
    // Both leaves are signed by ca.pem; other-ca.pem signs neither, so it serves as an authority
    // that does not vouch for them.
    const std::string steps[] = {
        "openssl req -x509" + key + " -keyout " + dir + "ca.key' -out " + dir +
            "ca.pem' -days 2 -subj '/CN=Test CA'" + caExt,
        "openssl req -x509" + key + " -keyout " + dir + "other-ca.key' -out " + dir +
            "other-ca.pem' -days 2 -subj '/CN=Other CA'" + caExt,
        "openssl req" + key + " -keyout " + dir + "leaf.key' -out " + dir + "leaf.csr' -subj '/CN=127.0.0.1'",
        "openssl x509 -req -in " + dir + "leaf.csr' -CA " + dir + "ca.pem' -CAkey " + dir +
            "ca.key' -CAcreateserial -out " + dir + "leaf.pem' -days 2 -extfile " + dir + "leaf.ext'",
        "openssl req" + key + " -keyout " + dir + "other-host.key' -out " + dir +
            "other-host.csr' -subj '/CN=game.example.invalid'",
        "openssl x509 -req -in " + dir + "other-host.csr' -CA " + dir + "ca.pem' -CAkey " + dir +
            "ca.key' -CAcreateserial -out " + dir + "other-host.pem' -days 2 -extfile " + dir +
            "other-host.ext'",
    };
    for (const std::string& step : steps) {
        if (!Run(step)) {
            made.error = "openssl failed: " + step;
            return made;
        }
    }
    made.leafPin = ReadFingerprint(made.leafFile);
    made.otherPin = ReadFingerprint(made.otherCaFile);
    // A SHA-1 fingerprint is 20 bytes, printed as 40 hex digits with 19 colons between the pairs,
    // which makes 59 characters.
    if (made.leafPin.size() != 59 || made.otherPin.size() != 59) made.error = "no fingerprint from openssl";
    return made;
}

// Removes the certificate folder when the process ends.
struct SCertificateHolder {
    STestCertificates certificates = MakeCertificates();
    ~SCertificateHolder() {
        if (!certificates.folder.empty()) Run("rm -rf '" + certificates.folder + "'");
    }
};

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string EncodeBase64(const std::string& bytes) {
    // Every started group of 3 bytes takes 4 characters, and EVP_EncodeBlock adds a closing zero:
    // 5 bytes need 8 + 1 = 9. The resize below drops that zero.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

std::string DecodeBase64(const std::string& text) {
    static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int bits = 0;
    unsigned value = 0;
    for (const char c : text) {
        const size_t index = kAlphabet.find(c);
        // Padding and line breaks are skipped. For TWE= the three letters bring 18 bits, of which
        // 16 become the bytes M and a; the 2 left over are dropped.
        if (index == std::string::npos) continue;
        value = (value << 6) | static_cast<unsigned>(index);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((value >> bits) & 0xff));
        }
    }
    return out;
}

}  // namespace

const STestCertificates& CLoopbackHttpsServer::Certificates() {
    // Made on the first call, which C++ guards against concurrent callers, and destroyed at normal
    // process exit, so the files outlast each test's own server.
    static SCertificateHolder holder;
    return holder.certificates;
}

// Gives the first match, ignoring case as HTTP header names do. A missing header and an empty one
// both give an empty string; HasHeader tells them apart.
std::string CLoopbackHttpsServer::SRequest::Header(const std::string& name) const {
    for (const auto& header : headers) {
        if (EqualNoCase(header.first, name)) return header.second;
    }
    return "";
}

bool CLoopbackHttpsServer::SRequest::HasHeader(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return EqualNoCase(h.first, name); });
}

// Failures are reported through m_error and leave an object that can still be destroyed. On
// success the port is known on return, so Url can be used at once.
CLoopbackHttpsServer::CLoopbackHttpsServer(EMode mode) : m_mode(mode) {
    const STestCertificates& certificates = Certificates();
    if (!certificates.error.empty()) {
        m_error = certificates.error;
        return;
    }
    int input[2];
    int output[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copies made by dup2 on
    // 0 and 1 lose the flag and stay open. If the child inherited the write end of its own input,
    // it would never see end of file there.
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
        m_error = "pipe failed";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    const std::string script = testsupport::SourceDir() + "/tests/support/loopback_https_server.py";
    std::string python = "python3";
    std::string certificate =
        mode == EMode::kOtherHostName ? certificates.otherHostLeafFile : certificates.leafFile;
    std::string key =
        mode == EMode::kOtherHostName ? certificates.otherHostLeafKeyFile : certificates.leafKeyFile;
    if (mode == EMode::kPlainHttp) certificate = key = "--plain";
    char* argv[] = {python.data(), const_cast<char*>(script.c_str()), certificate.data(), key.data(),
                    nullptr};
    const int spawned = posix_spawnp(&m_child, "python3", &actions, nullptr, argv, environ);
    // The child's two ends are closed here as well: while this process held the write end of the
    // output, ReadLines would not see end of file after the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    m_toChild = input[1];
    m_fromChild = output[0];
    if (spawned != 0) {
        // No child exists, so the destructor must not wait for one; it still closes the two pipe
        // ends stored above.
        m_child = -1;
        m_error = "cannot start python3";
        return;
    }
    // Started only after m_fromChild is set, since the thread reads from it without the lock.
    m_reader = std::thread(&CLoopbackHttpsServer::ReadLines, this);
    std::unique_lock<std::mutex> lock(m_mutex);
    // The waits here only bound a hang: a loaded machine starts the server late.
    m_changed.wait_for(lock, std::chrono::seconds(120), [this] { return m_port != 0 || m_closed; });
    if (m_port == 0) m_error = "the server did not start";
}

// The order avoids a hang. Closing the input gives the child end of file, and it then has 100
// tries of 20 ms, about 2 seconds, to exit before it is killed. Its end closes the output pipe,
// which ends ReadLines and lets the join return. Only then is m_fromChild closed, as the reader
// uses it until its last read.
CLoopbackHttpsServer::~CLoopbackHttpsServer() {
    {
        // The reader may be answering a request: it writes under the lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_toChild >= 0) ::close(m_toChild);
        // Tells Answer and SendCommand that there is nothing left to write to, so they do not use
        // a closed descriptor number.
        m_toChild = -1;
    }
    if (m_child > 0) {
        int status = 0;
        bool ended = false;
        for (int i = 0; i < 100 && !ended; ++i) {
            ended = ::waitpid(m_child, &status, WNOHANG) == m_child;
            if (!ended) ::usleep(20000);
        }
        if (!ended) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, &status, 0);
        }
    }
    if (m_reader.joinable()) m_reader.join();
    if (m_fromChild >= 0) ::close(m_fromChild);
}

std::string CLoopbackHttpsServer::Url(const std::string& path) const {
    const char* scheme = m_mode == EMode::kPlainHttp ? "http" : "https";
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(m_port) + path;
}

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// One line telling the server how to answer: the head names the route or the
// asked request, the body is as the server takes it (plain or Base64).
template <class Head>
std::string ReplyLine(const Head& writeHead, const CLoopbackHttpsServer::SReply& reply,
                      const std::string& body) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writeHead(writer);
    writer.Key("status");
    writer.Int(reply.status);
    writer.Key("body");
    writer.String(body.c_str(), static_cast<rapidjson::SizeType>(body.size()));
    writer.Key("delay");
    writer.Double(reply.delaySeconds);
    writer.Key("drop");
    writer.Bool(reply.drop);
    writer.Key("size");
    writer.Int64(reply.size);
    writer.Key("unsized");
    writer.Bool(reply.unsized);
    writer.Key("pad_headers");
    writer.Int(reply.padHeaders);
    writer.Key("headers");
    writer.StartObject();
    for (const auto& header : reply.headers) {
        writer.Key(header.first.c_str());
        writer.String(header.second.c_str());
    }
    writer.EndObject();
    writer.EndObject();
    // JSON escapes line breaks inside strings, so the newline added here is the only one and marks
    // the end of the command.
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

}  // namespace

// The body is sent as plain JSON text, while Answer sends its own as Base64. Returns true once the
// server has acknowledged the route.
bool CLoopbackHttpsServer::Script(const std::string& path, const SReply& reply) {
    const auto route = [&path](JsonWriter& writer) {
        writer.Key("route");
        writer.String(path.c_str());
    };
    return SendCommand(ReplyLine(route, reply, reply.body));
}

bool CLoopbackHttpsServer::Ask(const std::string& path, Handler handler) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stored before the command goes out, so the first request on the route already finds its
        // handler. A second call for the same path replaces the first handler.
        m_handlers[path] = std::move(handler);
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("route");
    writer.String(path.c_str());
    writer.Key("ask");
    writer.Bool(true);
    writer.EndObject();
    return SendCommand(std::string(buffer.GetString()) + "\n");
}

// Runs on the reader thread. A handler must therefore not call Script, Ask or GetRequests: they
// wait for an acknowledgement that only this thread can read. The handler is copied under the lock
// and called without it, so other threads can go on using the server meanwhile.
void CLoopbackHttpsServer::Answer(const SRequest& request) {
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Handlers are found by path without the query: /a?x=1 looks up /a. Without a question
        // mark, find gives npos and substr keeps the whole path.
        const auto found = m_handlers.find(request.path.substr(0, request.path.find('?')));
        if (found != m_handlers.end()) handler = found->second;
    }
    // A path without a handler still gets a reply, an empty 200, so the request is not left open.
    const SReply reply = handler ? handler(request) : SReply(200, "");
    const auto asked = [&request](JsonWriter& writer) {
        writer.Key("answer");
        writer.Int(request.id);
    };
    const std::string line = ReplyLine(asked, reply, EncodeBase64(reply.body));
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_toChild >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(m_toChild, line.data(), line.size());
    }
}

// Sends one command and blocks until the server has acknowledged it. Writing and counting happen
// under one lock, so the numbering follows the order of the lines: the third command waits until
// m_acks reaches 3. Replies from Answer are not counted.
bool CLoopbackHttpsServer::SendCommand(const std::string& line) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_toChild < 0 || ::write(m_toChild, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return false;
    const int wanted = ++m_commands;
    return m_changed.wait_for(lock, std::chrono::seconds(120), [&] {
        // A closed server ends the wait early; the second check on m_acks then turns that case,
        // like a timeout, into false.
        return m_acks >= wanted || m_closed;
    }) && m_acks >= wanted;
}

std::vector<CLoopbackHttpsServer::SRequest> CLoopbackHttpsServer::GetRequests() const {
    // The acknowledgement comes after every request the server saw before it.
    SendCommand("{\"sync\": true}\n");
    // SendCommand has released the mutex by now, so it can be taken again. If the sync failed, the
    // copy holds whatever has arrived so far.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

bool CLoopbackHttpsServer::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

// A read can end in the middle of a line or bring several, so pending keeps the unfinished rest
// until its newline comes.
void CLoopbackHttpsServer::ReadLines() {
    std::string pending;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(m_fromChild, chunk, sizeof(chunk));
        if (got <= 0) break;
        pending.append(chunk, static_cast<size_t>(got));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            HandleLine(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set at end of file or on a read error, so that callers waiting for the port or an
    // acknowledgement stop at once.
    m_closed = true;
    m_changed.notify_all();
}

void CLoopbackHttpsServer::HandleLine(const std::string& line) {
    rapidjson::Document document;
    document.Parse(line.c_str());
    // Output that is not a JSON object, such as a stray message, is ignored.
    if (document.HasParseError() || !document.IsObject()) return;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (document.HasMember("port") && document["port"].IsInt()) m_port = document["port"].GetInt();
    if (document.HasMember("ack") && document["ack"].IsInt()) m_acks = document["ack"].GetInt();
    if (document.HasMember("request") && document["request"].IsObject()) {
        const rapidjson::Value& record = document["request"];
        SRequest request;
        // Method, path, body, active and headers are read without a check, so the script must send
        // them in every request record; only id is optional.
        request.method = record["method"].GetString();
        request.path = record["path"].GetString();
        request.body = DecodeBase64(record["body"].GetString());
        request.active = record["active"].GetInt();
        for (const auto& header : record["headers"].GetArray()) {
            request.headers.emplace_back(header[0].GetString(), header[1].GetString());
        }
        if (record.HasMember("id") && record["id"].IsInt()) request.id = record["id"].GetInt();
        // Recorded before it is answered, so a test that has received the reply also finds the
        // request in the list.
        m_requests.push_back(request);
        m_changed.notify_all();
        // An id other than 0 means the server is waiting for an answer. The lock must be released
        // first, because Answer takes the same mutex, which cannot be locked twice by one thread.
        if (request.id != 0) {
            lock.unlock();
            Answer(request);
        }
        return;
    }
    m_changed.notify_all();
}
