#pragma once
// A non-blocking byte stream over a TCP socket, plain or TLS (OpenSSL), for the game service's
// daemon and its client alike. Reads and writes never block: they say when the socket must
// become readable or writable first.

#include <openssl/ssl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace gr::wire {

enum class Io { Ok, WouldBlock, Closed, Error };

class Stream {
  public:
    // The stream owns `fd` (closed with the stream) and, with TLS, its own SSL object.
    static std::unique_ptr<Stream> Plain(int fd);
    static std::unique_ptr<Stream> TlsServer(int fd, SSL_CTX* ctx);
    // Verifies the peer's certificate against the context's CA and the name `host`.
    static std::unique_ptr<Stream> TlsClient(int fd, SSL_CTX* ctx, const std::string& host);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // The TLS handshake, one step at a time (Ok at once for a plain stream).
    Io Handshake();
    Io Read(uint8_t* buf, size_t cap, size_t& got);
    Io Write(const uint8_t* buf, size_t len, size_t& put);
    // The last WouldBlock waits for the socket to become writable (else readable).
    bool wantsWrite() const { return want_write_; }
    // Bytes already decrypted and waiting inside the TLS layer.
    bool pending() const;
    int fd() const { return fd_; }
    bool tls() const { return ssl_ != nullptr; }
    const std::string& error() const { return error_; }

  private:
    Stream(int fd, SSL* ssl) : fd_(fd), ssl_(ssl) {}
    Io SslResult(int ret, const char* what);
    int fd_;
    SSL* ssl_;
    bool handshaken_ = false;
    bool want_write_ = false;
    std::string error_;
};

struct SslCtxFree {
    void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};
using SslContext = std::unique_ptr<SSL_CTX, SslCtxFree>;

// A server context with this certificate chain and key (PEM files).
SslContext MakeServerContext(const std::string& certFile, const std::string& keyFile,
                             std::string& error);
// A client context that trusts the CA certificates of `caFile` (PEM), or the system's when empty.
SslContext MakeClientContext(const std::string& caFile, std::string& error);

// A non-blocking listening socket on `address` (numeric) and `port` (0: any free port).
int ListenTcp(const std::string& address, uint16_t port, std::string& error);
// The port a socket is bound to.
uint16_t LocalPort(int fd);
// A connected non-blocking socket to `host`:`port`, within `timeoutMs`; -1 on failure.
int ConnectTcp(const std::string& host, uint16_t port, int timeoutMs, std::string& error);
// The numeric address of a connected socket's peer.
std::string PeerAddress(int fd);

// Splits "host:port"; false when the port is missing or not a number in 1..65535.
bool SplitHostPort(const std::string& text, std::string& host, uint16_t& port);

}  // namespace gr::wire
