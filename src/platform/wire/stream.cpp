/*
 * Moves bytes over TCP sockets and maps the outcomes of recv, send and OpenSSL onto the Io values.
 * ListenTcp and ConnectTcp make non-blocking sockets, and a Stream takes over one connected
 * descriptor. On a TLS stream Read and Write finish the handshake first, so a caller may go
 * straight to them. After WouldBlock, want_write_ tells which readiness to wait for; under TLS it
 * can differ from the direction of the call. The context builders and socket helpers describe a
 * failure in an error string.
 */
#include "platform/wire/stream.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace gr::wire {
namespace {

// Drains this thread's OpenSSL error queue, oldest entry first, so nothing is left to confuse a
// later SSL_get_error.
std::string SslErrors() {
    std::string out;
    while (unsigned long e = ERR_get_error()) {
        char buf[256];
        ERR_error_string_n(e, buf, sizeof buf);
        if (!out.empty()) out += "; ";
        out += buf;
    }
    return out.empty() ? std::string("unknown TLS error") : out;
}

// F_GETFL keeps the flags already set. TCP_NODELAY turns off Nagle's algorithm, so a small frame
// need not wait until earlier data is acknowledged.
void NonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

}  // namespace

std::unique_ptr<Stream> Stream::Plain(int fd) {
    auto s = std::unique_ptr<Stream>(new Stream(fd, nullptr));
    // With no TLS to negotiate, Handshake must return Ok before it reaches the null ssl_.
    s->handshaken_ = true;
    return s;
}

// Only sets the accepting role; the handshake bytes move once Handshake, Read or Write is called.
std::unique_ptr<Stream> Stream::TlsServer(int fd, SSL_CTX* ctx) {
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    SSL_set_accept_state(ssl);
    return std::unique_ptr<Stream>(new Stream(fd, ssl));
}

std::unique_ptr<Stream> Stream::TlsClient(int fd, SSL_CTX* ctx, const std::string& host) {
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    SSL_set_connect_state(ssl);
    // Sends the name in the handshake (SNI) so that a server with several certificates can pick
    // one. It checks nothing by itself.
    SSL_set_tlsext_host_name(ssl, host.c_str());
    // The certificate must name the host we asked for (a name, or a numeric address).
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    in6_addr a6;
    in_addr a4;
    // inet_pton succeeds only for numeric addresses. Those are matched against the certificate's
    // IP entries, other hosts against its names.
    if (inet_pton(AF_INET, host.c_str(), &a4) == 1 || inet_pton(AF_INET6, host.c_str(), &a6) == 1)
        X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
    else
        X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0);
    // Makes a failed certificate check abort the handshake; in a client's default mode it would
    // carry on.
    SSL_set_verify(ssl, SSL_VERIFY_PEER, nullptr);
    return std::unique_ptr<Stream>(new Stream(fd, ssl));
}

// SSL_set_fd leaves the descriptor with its caller, so SSL_free does not close it and it is closed
// here.
Stream::~Stream() {
    if (ssl_) SSL_free(ssl_);
    if (fd_ >= 0) ::close(fd_);
}

// Must directly follow the failed SSL call on the same thread: SSL_get_error also looks at the
// error queue, and errno is read below.
Io Stream::SslResult(int ret, const char* what) {
    const int e = SSL_get_error(ssl_, ret);
    if (e == SSL_ERROR_WANT_READ) {
        want_write_ = false;
        return Io::WouldBlock;
    }
    // A TLS read can end here too, for instance while the handshake it started still has bytes to
    // send.
    if (e == SSL_ERROR_WANT_WRITE) {
        want_write_ = true;
        return Io::WouldBlock;
    }
    if (e == SSL_ERROR_ZERO_RETURN) return Io::Closed;
    // An empty queue means the transport failed, not TLS. If errno is 0 as well, the peer ended
    // the connection without a TLS closing alert.
    if (e == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) {
        error_ = std::string(what) + ": " + (errno ? std::strerror(errno) : "connection closed");
        ERR_clear_error();
        return Io::Closed;
    }
    error_ = std::string(what) + ": " + SslErrors();
    // The queue only says that verification failed; the verify result adds why, such as an expired
    // certificate or another host name.
    if (SSL_get_verify_result(ssl_) != X509_V_OK)
        error_ += std::string(" (") + X509_verify_cert_error_string(SSL_get_verify_result(ssl_)) + ")";
    return Io::Error;
}

Io Stream::Handshake() {
    if (handshaken_) return Io::Ok;
    // Entries left by earlier calls on this thread would make SSL_get_error misjudge this one, so
    // the queue is emptied before each SSL operation.
    ERR_clear_error();
    const int r = SSL_do_handshake(ssl_);
    if (r == 1) {
        handshaken_ = true;
        return Io::Ok;
    }
    return SslResult(r, "TLS handshake");
}

// got is above 0 exactly when the result is Ok. cap must not be 0: recv then returns 0, which is
// taken for the peer's end of stream.
Io Stream::Read(uint8_t* buf, size_t cap, size_t& got) {
    got = 0;
    if (!ssl_) {
        const ssize_t n = ::recv(fd_, buf, cap, 0);
        if (n > 0) {
            got = static_cast<size_t>(n);
            return Io::Ok;
        }
        if (n == 0) return Io::Closed;
        // An interrupted call counts as WouldBlock, so the caller's loop tries again.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            want_write_ = false;
            return Io::WouldBlock;
        }
        error_ = std::string("read: ") + std::strerror(errno);
        return Io::Closed;
    }
    if (Io h = Handshake(); h != Io::Ok) return h;
    ERR_clear_error();
    const int n = SSL_read(ssl_, buf, static_cast<int>(cap));
    if (n > 0) {
        got = static_cast<size_t>(n);
        return Io::Ok;
    }
    return SslResult(n, "TLS read");
}

// Ok may cover only part of the data: put says how many bytes were taken, and the caller keeps the
// rest for the next call.
Io Stream::Write(const uint8_t* buf, size_t len, size_t& put) {
    put = 0;
    // SSL_write has undefined behaviour for a length of 0, so empty writes end here.
    if (len == 0) return Io::Ok;
    if (!ssl_) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error instead of a
        // SIGPIPE, which by default ends the process.
        const ssize_t n = ::send(fd_, buf, len, MSG_NOSIGNAL);
        if (n >= 0) {
            put = static_cast<size_t>(n);
            return Io::Ok;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            want_write_ = true;
            return Io::WouldBlock;
        }
        error_ = std::string("write: ") + std::strerror(errno);
        return Io::Closed;
    }
    if (Io h = Handshake(); h != Io::Ok) return h;
    ERR_clear_error();
    // After WouldBlock the same bytes have to be offered again, because OpenSSL may already hold a
    // record made from them.
    const int n = SSL_write(ssl_, buf, static_cast<int>(len));
    if (n > 0) {
        put = static_cast<size_t>(n);
        return Io::Ok;
    }
    return SslResult(n, "TLS write");
}

// Polling the descriptor does not show these bytes. A 16 KB record read through a 4 KB buffer
// leaves 12 KB here while the socket may stay silent, so keep reading while this is true.
bool Stream::pending() const { return ssl_ && SSL_pending(ssl_) > 0; }

SslContext MakeServerContext(const std::string& certFile, const std::string& keyFile,
                             std::string& error) {
    SslContext ctx(SSL_CTX_new(TLS_server_method()));
    if (!ctx) {
        error = SslErrors();
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION);
    // Partial writes let SSL_write return once some records are out. The moving buffer mode lets a
    // retry pass the same bytes from another address, as when an outgoing vector has been
    // reallocated.
    SSL_CTX_set_mode(ctx.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // The order matters: the last check compares the key with the certificate loaded before it.
    if (SSL_CTX_use_certificate_chain_file(ctx.get(), certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx.get(), keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx.get()) != 1) {
        error = "cannot use the certificate " + certFile + " and key " + keyFile + ": " + SslErrors();
        return nullptr;
    }
    return ctx;
}

SslContext MakeClientContext(const std::string& caFile, std::string& error) {
    SslContext ctx(SSL_CTX_new(TLS_client_method()));
    if (!ctx) {
        error = SslErrors();
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION);
    SSL_CTX_set_mode(ctx.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    const int ok = caFile.empty() ? SSL_CTX_set_default_verify_paths(ctx.get())
                                  : SSL_CTX_load_verify_locations(ctx.get(), caFile.c_str(), nullptr);
    if (ok != 1) {
        error = "cannot read the CA file " + caFile + ": " + SslErrors();
        return nullptr;
    }
    return ctx;
}

int ListenTcp(const std::string& address, uint16_t port, std::string& error) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1) {
        error = "not a numeric IPv4 address: " + address;
        return -1;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    // Lets a restarted daemon bind while old connections on the port are in TIME_WAIT. It has to
    // be set before bind.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 512) != 0) {
        error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// Gives the port in host byte order, which is how to learn the one chosen after ListenTcp with
// port 0. If getsockname fails, the zeroed address gives 0.
uint16_t LocalPort(int fd) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    return ntohs(sa.sin_port);
}

// Tries the resolved addresses in order until one connects, each with its own wait of up to
// timeoutMs. When all fail, error describes the last failure recorded.
int ConnectTcp(const std::string& host, uint16_t port, int timeoutMs, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    const std::string service = std::to_string(port);
    if (int e = getaddrinfo(host.c_str(), service.c_str(), &hints, &res); e != 0) {
        error = "cannot resolve " + host + ": " + gai_strerror(e);
        return -1;
    }
    int fd = -1;
    for (addrinfo* ai = res; ai && fd < 0; ai = ai->ai_next) {
        fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) continue;
        NonBlocking(fd);
        // A non-blocking connect normally reports EINPROGRESS; the poll below waits for the
        // outcome.
        if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0 && errno != EINPROGRESS) {
            error = std::string("connect: ") + std::strerror(errno);
            ::close(fd);
            fd = -1;
            continue;
        }
        pollfd p{fd, POLLOUT, 0};
        int soerr = 0;
        socklen_t len = sizeof soerr;
        // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded.
        // After a timeout soerr is still 0, which selects the "timed out" text.
        if (::poll(&p, 1, timeoutMs) != 1 ||
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &soerr, &len) != 0 || soerr != 0) {
            error = "cannot connect to " + host + ":" + service + ": " +
                    (soerr ? std::strerror(soerr) : "timed out");
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(res);
    return fd;
}

// Gives an empty string when the socket has no peer or is neither IPv4 nor IPv6.
std::string PeerAddress(int fd) {
    sockaddr_storage sa{};
    socklen_t len = sizeof sa;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return {};
    char buf[INET6_ADDRSTRLEN] = {};
    if (sa.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&sa)->sin_addr, buf, sizeof buf);
    else if (sa.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&sa)->sin6_addr, buf, sizeof buf);
    return buf;
}

// Splits at the last colon, since a bracketed IPv6 host has colons of its own: "[x]:7000" gives
// host x and port 7000. "game:", "game:80x" and "game:70000" are refused, and host and port are
// assigned only on success.
bool SplitHostPort(const std::string& text, std::string& host, uint16_t& port) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    unsigned v = 0;
    const char* b = text.data() + colon + 1;
    const char* e = text.data() + text.size();
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e || v == 0 || v > 65535) return false;
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    port = static_cast<uint16_t>(v);
    return true;
}

}  // namespace gr::wire
