// The chat panel holds the race camera: no zoom or drag while it is open; closed, the zoom comes
// back, and the drag only to a player who must pick a position marker.

#include "core/touch_camera.hpp"
#include "online_fixture.hpp"

namespace gr::testing {
namespace {

TEST_F(OnlineTest, TheOpenChatHoldsTheCameraAndClosingGivesBackWhatTheTurnNeeds) {
    struct Case {
        int turn, out1, out2;
        int drag_after;
    };
    const Case cases[] = {
        {1, 0, 0, 0},
        {1, 1, 0, 1},
        {2, 0, 1, 1},
        {2, 1, 0, 0},  // the out car is not the one to move
    };
    FreshOnline(false);
    LoadTrack(1);
    TouchCamera& cam = *Online()->ScriptTouchCamera;
    GameObject* inner = Online()->PanelChat->FindChild("ButtonChat");
    for (const Case& c : cases) {
        cam.ZoomIsActived = 1;
        cam.DeplacementIsActived = 1;
        Online()->DISPLAY_CHAT();
        ASSERT_TRUE(Shown(Online()->PanelChat));
        EXPECT_EQ(cam.ZoomIsActived, 0);
        EXPECT_EQ(cam.DeplacementIsActived, 0);
        // The panel's own button sits where the one beside it was: one spot opens and closes.
        EXPECT_EQ(inner->position().x, Online()->ButtonChat->position().x);
        EXPECT_EQ(inner->position().y, Online()->ButtonChat->position().y);
        G().Turn = c.turn;
        G().Player1Out = c.out1;
        G().Player2Out = c.out2;
        Online()->DISPLAY_CHAT();
        EXPECT_FALSE(Shown(Online()->PanelChat));
        EXPECT_EQ(cam.ZoomIsActived, 1) << c.turn;
        EXPECT_EQ(cam.DeplacementIsActived, c.drag_after) << c.turn << c.out1 << c.out2;
    }
}

}  // namespace
}  // namespace gr::testing
