// The daemon with a certificate: the game's client trusts it through its CA file and checks
// the name; a client that trusts another CA never gets as far as the hello.

#include <cstdlib>

#include "platform/device/device.hpp"
#include "platform/services/net_game_service.hpp"
#include "service_fixture.hpp"

namespace gr::testing {
namespace {

// In `dir`: a CA ("ca.pem") and a certificate for 127.0.0.1 signed by it ("server.pem",
// "server.key"); false when openssl fails.
bool MakeCertificates(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    const std::string q = " 2>/dev/null >/dev/null";
    const std::string cmd =
        "cd " + dir.string() + " && openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=TestCA"
        " -keyout ca.key -out ca.pem" + q + " && openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1"
        " -keyout server.key -out server.csr" + q + " && printf 'subjectAltName=IP:127.0.0.1\\n' > ext.txt"
        " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2"
        " -extfile ext.txt -out server.pem" + q;
    return std::system(cmd.c_str()) == 0;
}

class TlsTest : public ServiceTest {
  protected:
    void SetUp() override {
        tls = std::filesystem::temp_directory_path() / ("gridrally-tls-" + std::to_string(::getpid()));
        ASSERT_TRUE(MakeCertificates(tls / "ours")) << "openssl could not make the test certificates";
        ASSERT_TRUE(MakeCertificates(tls / "other"));
        ServiceTest::SetUp();
    }
    std::vector<std::string> DaemonArgs() override {
        return {"--tls-cert", (tls / "ours/server.pem").string(), "--tls-key", (tls / "ours/server.key").string()};
    }
    void TearDown() override {
        ServiceTest::TearDown();
        std::filesystem::remove_all(tls);
    }
    std::filesystem::path tls;
};

TEST_F(TlsTest, TheClientSignsInOverTlsOnlyWithTheRightCa) {
    Device device;
    NetSettings s;
    s.port = daemons[0].port();
    s.tls = true;
    s.caFile = (tls / "ours/ca.pem").string();
    s.dataDir = (dir / "good").string();
    NetGameService good(device, s);
    s.caFile = (tls / "other/ca.pem").string();
    s.dataDir = (dir / "bad").string();
    NetGameService bad(device, s);
    bool signedIn = false;
    ASSERT_TRUE(WaitFor([&] {
        device.Step();
        return good.IsConnected();
    }));
    good.SignInInteractive([&](bool ok) { signedIn = ok; });
    ASSERT_TRUE(WaitFor([&] {
        device.Step();
        return signedIn;
    }));
    EXPECT_FALSE(bad.IsConnected());
    // A plain-TCP client gets nothing from a TLS daemon either.
    RawClient plain(daemons[0].port());
    plain.Send(wire::Hello{wire::kMagic, wire::kVersion});
    EXPECT_FALSE(plain.NextOf(wire::Type::HelloOk, 500ms));
}

}  // namespace
}  // namespace gr::testing
