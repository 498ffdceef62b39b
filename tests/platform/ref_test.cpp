// A call through a reference whose target is gone is skipped, and the reference itself writes
// one debug-log line per call naming what it pointed to.

#include <gtest/gtest.h>

#include "engine_fixture.hpp"

namespace gr::testing {
namespace {

TEST(References, ACallThroughAnEmptyReferenceIsSkippedWithOneLogLinePerCall) {
    Rig rig;
    Probe* probe = nullptr;
    GameObject* target = nullptr;
    rig.Load([&](Scene& s) {
        probe = rig.AddProbe(s.CreateObject("Data"));
        target = s.CreateObject("Destination1", s.CreateObject("Cars"));
        probe->target = target;
    });
    EXPECT_EQ(probe->target.Use(), target);
    EXPECT_FALSE(rig.device.log().Contains("empty reference"));

    rig.device.activeScene()->Destroy(target);
    rig.device.Step();
    EXPECT_FALSE(probe->target);  // testing it is silent
    EXPECT_EQ(probe->target.Use(), nullptr);
    EXPECT_EQ(probe->target.Use(), nullptr);
    EXPECT_EQ(rig.device.log().Count("call through an empty reference to Cars/Destination1 skipped"),
              2);
}

}  // namespace
}  // namespace gr::testing
