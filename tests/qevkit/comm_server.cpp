/*
 * Gives the communication tests a local HTTPS server with a certificate authority of its own, and
 * points the module under test at it. A global test environment creates the authority, has it
 * issue the server's certificate, starts the server and writes a host Info.plist naming its
 * address, in that order, before any test runs. The server records a request before it runs the
 * test's handler, and an AnswerGate lets a test hold an answer back until it is released. Server
 * and gate guard their state with a mutex and announce changes through a condition variable. Setup
 * errors are kept as text for the tests to report.
 */
#include "comm_server.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "Define/Environment.h"
#include "Define/K.h"
#include "Manager/Communication/HTTPClient.h"
#include "Manager/QEVInfoManager.h"
#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"
#include "foundation/Value.h"

namespace comm_test_support {

namespace fs = std::filesystem;

namespace {

// The exception text names the failed step, as in "test PKI: X509_sign failed". During setup SetUp
// catches it and keeps it as the problem text.
void requireOpenSSL(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test PKI: ") + what + " failed");
}

void addExtension(X509* certificate, X509V3_CTX* context, int nid, const char* value) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, context, nid, value);
    requireOpenSSL(extension != nullptr, "X509V3_EXT_conf_nid");
    X509_add_ext(certificate, extension, -1);
    // X509_add_ext stores a copy, so the extension made here is still ours to free.
    X509_EXTENSION_free(extension);
}

void writePEMCertificate(X509* certificate, const fs::path& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    requireOpenSSL(file != nullptr, "opening a certificate file");
    const bool ok = PEM_write_X509(file, certificate) == 1;
    // Closes the file before looking at the result, so that a failed write does not leave it open.
    std::fclose(file);
    requireOpenSSL(ok, "PEM_write_X509");
}

void writePEMKey(EVP_PKEY* key, const fs::path& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    requireOpenSSL(file != nullptr, "opening a key file");
    // No cipher and no passphrase are given, so the key is stored unencrypted and the server can
    // load it without asking for one.
    const bool ok = PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(file);
    requireOpenSSL(ok, "PEM_write_PrivateKey");
}

// A certificate for `key` named `commonName`, signed by `issuerKey` as
// `issuer` (itself when null).
X509* makeCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey, long serial,
                      bool isAuthority, const std::string& subjectAltNames) {
    X509* certificate = X509_new();
    requireOpenSSL(certificate != nullptr, "X509_new");
    // Versions count from zero in X.509, so 2 means version 3, the one that allows extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
    // Valid from an hour ago, which tolerates small clock differences, until two days from now.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 2L * 24 * 3600);
    // The key has to be set before the extensions, as the "hash" form of the subject key
    // identifier is computed from it.
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                               -1, 0);
    X509_set_issuer_name(certificate, issuer ? X509_get_subject_name(issuer) : name);

    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context tells the extension code whose key identifier to copy. "keyid:always" below
    // takes it from the issuer, so the authority's certificate needs its own subject key
    // identifier.
    X509V3_set_ctx(&context, issuer ? issuer : certificate, certificate, nullptr, nullptr, 0);
    addExtension(certificate, &context, NID_subject_key_identifier, "hash");
    if (isAuthority) {
        addExtension(certificate, &context, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(certificate, &context, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(certificate, &context, NID_authority_key_identifier, "keyid:always");
        addExtension(certificate, &context, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(certificate, &context, NID_key_usage, "critical,digitalSignature");
        addExtension(certificate, &context, NID_ext_key_usage, "serverAuth");
        addExtension(certificate, &context, NID_subject_alt_name, subjectAltNames.c_str());
    }
    // Signing comes last because the signature covers the names, dates and extensions set above.
    // X509_sign returns the signature's length, and zero on failure.
    requireOpenSSL(X509_sign(certificate, issuerKey, EVP_sha256()) > 0, "X509_sign");
    return certificate;
}

// Header names compare without regard to case. The casts matter because std::tolower is undefined
// for negative char values.
bool sameHeaderName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Owns the key and the certificate. Both free functions accept null, so this also cleans up when
// the authority's constructor throws halfway.
struct TestCertificateAuthority::Keys {
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    ~Keys() {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
};

TestCertificateAuthority::TestCertificateAuthority(fs::path folder, std::string name)
    : folder_(std::move(folder)), keys_(std::make_unique<Keys>()) {
    fs::create_directories(folder_);
    keys_->key = EVP_EC_gen("P-256");
    requireOpenSSL(keys_->key != nullptr, "EVP_EC_gen");
    // With no issuer given, the certificate names itself as issuer and is signed with its own key.
    // It takes the first serial number, and later certificates count on from there.
    keys_->certificate = makeCertificate(keys_->key, name, nullptr, keys_->key, serial_++, true, {});
    issued_.certificate = folder_ / (name + ".ca.pem");
    issued_.privateKey = folder_ / (name + ".ca.key");
    writePEMCertificate(keys_->certificate, issued_.certificate);
    writePEMKey(keys_->key, issued_.privateKey);
}

// Defaulted here, where Keys is a complete type, because deleting it through the unique_ptr needs
// that.
TestCertificateAuthority::~TestCertificateAuthority() = default;

IssuedCertificate TestCertificateAuthority::issueServerCertificate(const std::string& fileStem,
                                                                   const std::string& subjectAltNames) {
    // Each server certificate gets a fresh key. It is written to a file beside the certificate and
    // not kept in memory afterwards.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    requireOpenSSL(key != nullptr, "EVP_EC_gen");
    X509* certificate = nullptr;
    IssuedCertificate issued{folder_ / (fileStem + ".pem"), folder_ / (fileStem + ".key")};
    try {
        certificate =
            makeCertificate(key, "localhost", keys_->certificate, keys_->key, serial_++, false, subjectAltNames);
        writePEMCertificate(certificate, issued.certificate);
        writePEMKey(key, issued.privateKey);
    } catch (...) {
        // The certificate is still null if makeCertificate threw, which X509_free accepts.
        X509_free(certificate);
        EVP_PKEY_free(key);
        throw;
    }
    X509_free(certificate);
    EVP_PKEY_free(key);
    return issued;
}

bool ReceivedRequest::hasHeader(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (sameHeaderName(key, name)) return true;
    }
    return false;
}

// Returns the first match. A missing header and one with an empty value both give an empty string;
// hasHeader tells them apart.
std::string ReceivedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (sameHeaderName(key, name)) return value;
    }
    return {};
}

TestServer::TestServer(const IssuedCertificate& certificate)
    : server_(std::make_unique<httplib::SSLServer>(certificate.certificate.c_str(), certificate.privateKey.c_str())) {
    // With a certificate or key it cannot load, the server gets no port and no thread.
    if (!server_->is_valid()) return;
    auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        ReceivedRequest record;
        record.method = request.method;
        record.target = request.target;
        record.path = request.path;
        for (const auto& [name, value] : request.headers) record.headers.emplace(name, value);
        record.body = request.body;
        record.files = request.files;
        record.remotePort = request.remote_port;
        // The handler is copied under the lock and called outside it. A handler that waits on a
        // gate then does not block other requests, setHandler or received. The request is recorded
        // first, so a test can see it while its answer is still held back.
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            received_.push_back(std::move(record));
            handler = handler_;
        }
        arrived_.notify_all();
        if (handler) {
            handler(request, response);
        } else {
            response.status = 404;
        }
    };
    server_->set_tcp_nodelay(true);
    // Every connection holds a server thread while it is kept alive, and
    // tests hold answers back: enough threads that no request waits for
    // one, and no limit on requests per connection.
    server_->new_task_queue = [] { return new httplib::ThreadPool(32); };
    server_->set_keep_alive_max_count(100000);
    server_->Get(".*", handle);
    server_->Post(".*", handle);
    server_->Options(".*", handle);
    // Binding comes before the thread starts, so the port the system picked is known when the
    // constructor returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Listening begins on the other thread, so this polls for it: up to 500 waits of 2 ms, about a
    // second, after which the server counts as not running.
    for (int i = 0; i < 500 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    running_ = server_->is_running();
}

TestServer::~TestServer() {
    stop();
}

// May be called again: after the first join the thread is no longer joinable. TearDown stops the
// server, and the destructor later does so once more.
void TestServer::stop() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    running_ = false;
}

// Takes effect for requests recorded from now on; one already being answered keeps the copy it
// took.
void TestServer::setHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

// Returns a copy, so the caller can go through it while further requests arrive.
std::vector<ReceivedRequest> TestServer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::size_t TestServer::receivedCount() const {
    std::lock_guard lock(mutex_);
    return received_.size();
}

void TestServer::clearReceived() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

// Counts what has been recorded since the last clearReceived, not what arrives during the call.
// With two requests already recorded, waiting for one more means asking for 3. Returns false when
// the limit passes first.
bool TestServer::waitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, limit, [&] { return received_.size() >= count; });
}

// The gate stays open once released, so a later wait returns true at once.
void AnswerGate::release() {
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
}

void AnswerGate::arrive() {
    {
        std::lock_guard lock(mutex_);
        ++arrivals_;
    }
    // Threads waiting for arrivals and threads waiting for the release share this condition
    // variable. Waking just one could pick a thread whose condition does not hold and leave the
    // right one asleep.
    changed_.notify_all();
}

int AnswerGate::arrivals() const {
    std::lock_guard lock(mutex_);
    return arrivals_;
}

bool AnswerGate::waitForArrivals(int count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return arrivals_ >= count; });
}

// The limit keeps a handler from hanging if the test ends without releasing the gate; false tells
// it that this happened.
bool AnswerGate::wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return released_; });
}

namespace {

// The problem text starts out filled in, so a run in which SetUp was not reached still has a
// reason to report.
struct ModuleServerState {
    fs::path folder;
    std::unique_ptr<TestCertificateAuthority> authority;
    std::unique_ptr<TestServer> server;
    std::string problem = "the communication test environment did not run";
};

// Built on first use, so it does not depend on the order in which static objects of different
// files are initialised.
ModuleServerState& moduleServerState() {
    static ModuleServerState state;
    return state;
}

// Before any test: the module's environment and API root are read once per
// process, so they are pointed at the test server before anything else
// reads them. The host's Info.plist says "staging" and names the server's
// address as the staging host; the test CA is added to the client's trust.
class CommServerEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        // The server writes to connections the client has dropped.
        std::signal(SIGPIPE, SIG_IGN);
        ModuleServerState& state = moduleServerState();
        try {
            state.folder = fs::path(QEV_TEST_OUTPUT_DIR) / "comm";
            // Clears what an earlier run left behind, so old certificates cannot be mistaken for
            // new ones.
            fs::remove_all(state.folder);
            state.authority = std::make_unique<TestCertificateAuthority>(state.folder / "pki", "QEV Test CA");
            const IssuedCertificate certificate =
                state.authority->issueServerCertificate("server", "IP:127.0.0.1,DNS:localhost");
            state.server = std::make_unique<TestServer>(certificate);
            if (!state.server->isRunning()) {
                state.problem = "the test server did not start";
                return;
            }
            const fs::path host = state.folder / "Host.app";
            fs::create_directories(host);
            const std::string staging = "127.0.0.1:" + std::to_string(state.server->port());
            foundation::PropertyList::write(foundation::Value(foundation::Value::Dictionary{
                                                {"CFBundleIdentifier", foundation::Value("com.example.comm-host")},
                                                {"Configuration", foundation::Value("staging")},
                                                {qev::K::StagingServer::hostInfoKey, foundation::Value(staging)},
                                            }),
                                            host / "Info.plist");
            foundation::Bundle::setMainBundlePath(host);
            // These two reads must happen while the main bundle path points at the test host. The
            // path is reset right after them, and the values already read stay in use.
            const qev::Environment environment = qev::QEVInfoManager::shared().environment();
            const std::string root = qev::K::StagingServer::baseURL();
            foundation::Bundle::setMainBundlePath({});
            qev::HTTPClient::shared().setAdditionalCAFile(state.authority->certificateFile());
            // If anything had read the environment or the root earlier, the values would not match
            // the Info.plist just written, and the tests would talk to another host.
            if (environment != qev::Environment::staging || root != "https://" + staging + "/api") {
                state.problem = "the module's environment was read before the test server was set up";
                return;
            }
            // An empty text is the sign that setup succeeded.
            state.problem.clear();
        } catch (const std::exception& error) {
            state.problem = std::string("setting up the test server failed: ") + error.what();
        }
    }

    // Stops the server and joins its thread while the process is still whole, rather than leaving
    // that to the destruction of static objects.
    void TearDown() override {
        if (moduleServerState().server) moduleServerState().server->stop();
    }
};

::testing::Environment* const commServerEnvironment = ::testing::AddGlobalTestEnvironment(new CommServerEnvironment);

}  // namespace

// Throws the setup problem if no server was created. A server that exists is returned even when a
// later setup step failed, so moduleSetupProblem is what tells whether the environment is usable.
TestServer& moduleServer() {
    if (!moduleServerState().server) throw std::runtime_error(moduleServerState().problem);
    return *moduleServerState().server;
}

TestCertificateAuthority& moduleAuthority() {
    if (!moduleServerState().authority) throw std::runtime_error(moduleServerState().problem);
    return *moduleServerState().authority;
}

const fs::path& pkiFolder() {
    // Fixed at the first call, so that call must come after SetUp has set the folder; before it,
    // the result would stay the bare relative path "pki".
    static const fs::path folder = moduleServerState().folder / "pki";
    return folder;
}

const std::string& moduleSetupProblem() {
    return moduleServerState().problem;
}

}  // namespace comm_test_support
