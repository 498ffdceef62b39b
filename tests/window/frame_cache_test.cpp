// The window's frame: the draw cache kept across frames (blocks, the painter's cached layer) must
// show every change of an object's activity, position, colour and triangles; two lists compare
// as the same picture only when they paint the same; smooth edges fringe only the outer edges.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/device/device.hpp"
#include "platform/render/collect.hpp"
#include "platform/render/render_components.hpp"
#include "platform/sdl/window.hpp"
#include "platform/ui/ui.hpp"
#include "scenes/race_scene.hpp"

namespace gr {
namespace {

constexpr Color kGrass{0.15f, 0.5f, 0.2f, 1};

// A scene of one large square mesh at the world origin, seen at 90 pixels a unit, shown frame
// after frame as the window shows it: the same cache, the same painter.
struct Window {
    std::unique_ptr<Device> device;
    OffscreenTarget target{1280, 720};
    DrawCache cache;
    DrawList list;
    GameObject* square = nullptr;
    GameObject* camera = nullptr;
    MeshRenderer2D* mesh = nullptr;

    Window() {
        DeviceOptions o;
        o.screen_width = 1280;
        o.screen_height = 720;
        device = std::make_unique<Device>(o);
        device->RegisterScene("T", [this](Scene& s) {
            camera = s.CreateObject("Main Camera");
            camera->SetPosition({0, 0, -10});
            auto* cam = camera->AddComponent<Camera>();
            cam->orthographicSize = 4;
            cam->backgroundColor = kGrass;
            square = s.CreateObject("Square");
            mesh = square->AddComponent<MeshRenderer2D>();
            mesh->color = {1, 0, 0, 1};
            mesh->triangles = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        });
        device->onRender = [this](Device& d) {
            cache.Collect(d, list);
            target.Paint(list);
        };
        device->LoadScene("T");
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) device->Step();
    }
    // Pans the camera by `pan` pixels and paints a frame: the pixels that differ from a full
    // repaint of the same list.
    size_t PanAndCompare(Vec2 pan) {
        camera->SetPosition({camera->position().x + pan.x / 90, camera->position().y + pan.y / 90, -10});
        Frames(1);
        OffscreenTarget fresh(1280, 720);
        fresh.Paint(list);
        const RgbaImage a = target.Read(), b = fresh.Read();
        size_t differ = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i) differ += a.pixels[i] != b.pixels[i];
        return differ;
    }
    // The colour at world point (x, y) after two more frames (the second one paints from the
    // cached layer when nothing changed).
    std::array<int, 3> ColourAt(float x, float y) {
        Frames(2);
        const RgbaImage image = target.Read();
        const int px = static_cast<int>(640 + x * 90), py = static_cast<int>(360 - y * 90);
        const uint8_t* p = image.At(px, py);
        return {p[0], p[1], p[2]};
    }
};

const std::array<int, 3> kRedPx{255, 0, 0}, kBluePx{0, 0, 255}, kGrassPx{38, 128, 51};

TEST(FrameCache, EveryChangeReachesThePixels) {
    Window w;
    ASSERT_TRUE(w.target.ok());
    EXPECT_EQ(w.ColourAt(0, 0), kRedPx);
    const size_t hits = w.target.painter()->layerHits();
    EXPECT_GT(hits, 0u);  // a still frame comes from the cached layer

    w.square->SetActive(false);
    EXPECT_EQ(w.ColourAt(0, 0), kGrassPx);
    w.square->SetActive(true);
    EXPECT_EQ(w.ColourAt(0, 0), kRedPx);

    w.square->SetPosition({2.5f, 0, 0});
    EXPECT_EQ(w.ColourAt(0, 0), kGrassPx);
    EXPECT_EQ(w.ColourAt(2.5f, 0), kRedPx);

    w.mesh->color = {0, 0, 1, 1};
    EXPECT_EQ(w.ColourAt(2.5f, 0), kBluePx);

    // The triangles changed in place: the square shrinks to its left half.
    for (Vec2& p : w.mesh->triangles) p.x = std::min(p.x, 0.0f);
    EXPECT_EQ(w.ColourAt(3.0f, 0), kGrassPx);
    EXPECT_EQ(w.ColourAt(2.0f, 0), kBluePx);

    // The camera pans: the world moves under it.
    w.camera->SetPosition({2, 0, -10});
    EXPECT_EQ(w.ColourAt(0.0f, 0), kBluePx);  // world x 2 is now at the centre
    EXPECT_GT(w.target.painter()->layerHits(), hits);
}

// The cache tells a mesh's triangles apart by a fingerprint, not a copy: a single point moved in
// place, whichever it is (each of the hash's lanes, and those after the last four), or a point
// moved there and back, makes the mesh's block again; a frame without a change keeps it.
TEST(FrameCache, AnyPointOfAMeshMovedInPlaceMakesItsBlockAgain) {
    Window w;
    const auto stamp = [&w] {
        w.Frames(1);
        for (const DrawCommand& c : w.list.commands)
            if (c.kind == DrawCommand::Kind::Block) return c.block->stamp;
        return uint64_t{0};
    };
    uint64_t last = stamp();
    ASSERT_NE(last, 0u);
    EXPECT_EQ(stamp(), last);
    for (size_t k = 0; k < w.mesh->triangles.size(); ++k) {
        w.mesh->triangles[k].y += 0.25f;
        const uint64_t moved = stamp();
        EXPECT_NE(moved, last) << "point " << k;
        w.mesh->triangles[k].y -= 0.25f;
        last = stamp();
        EXPECT_NE(last, moved) << "point " << k << " back";
    }
}

TEST(FrameCache, SmoothEdgesFringeOnlyTheOuterEdges) {
    Window w;
    // The square's two triangles share a diagonal: its four sides get a quad of two triangles.
    size_t vertices = 0;
    for (const DrawCommand& c : w.list.commands)
        if (c.kind == DrawCommand::Kind::Block) vertices += c.count;
    EXPECT_EQ(vertices, 6u + 4u * 6u);
    // Just outside the square's edge the fringe blends red into the grass; further out, grass.
    w.Frames(1);
    const RgbaImage image = w.target.Read();
    const uint8_t* edge = image.At(640 + 90, 360);  // the right side, x = 1 unit
    EXPECT_GT(edge[0], kGrassPx[0]);
    EXPECT_LT(edge[0], 255);
    const uint8_t* out = image.At(640 + 93, 360);
    EXPECT_EQ((std::array<int, 3>{out[0], out[1], out[2]}), kGrassPx);
}

TEST(FrameCache, ListsCompareAsThePictureTheyPaint) {
    DrawList base;
    base.Reset(100, 100, kGrass);
    base.AddTriangle({0, 0}, {10, 0}, {0, 10}, {1, 0, 0, 1});
    auto block = std::make_shared<DrawBlock>();
    block->vertices = {{{0, 0}, {1, 1, 1, 1}}, {{1, 0}, {1, 1, 1, 1}}, {{0, 1}, {1, 1, 1, 1}}};
    block->stamp = 7;
    block->reach = 1;
    base.AddBlock(block, Affine::Scaling(10));
    base.AddText({"Go", {0, 0}, {50, 20}, 20, {1, 1, 1, 1}});

    struct Case {
        const char* what;
        std::function<void(DrawList&)> change;
        bool same;
    };
    const Case cases[] = {
        {"nothing", [](DrawList&) {}, true},
        {"a vertex a third of a pixel away", [](DrawList& l) { l.vertices[1].pos.x += 0.3f; }, true},
        {"a vertex a pixel away", [](DrawList& l) { l.vertices[1].pos.x += 1; }, false},
        {"a colour within its 8 bits", [](DrawList& l) { l.vertices[0].color = Color{0.999f, 0, 0, 1}; },
         true},
        {"a colour one step off", [](DrawList& l) { l.vertices[0].color = Color{0.99f, 0, 0, 1}; },
         false},
        {"the clear colour", [](DrawList& l) { l.clear = {0, 0, 0, 1}; }, false},
        {"a text", [](DrawList& l) { l.texts[0].text = "Stop"; }, false},
        {"another block", [&](DrawList& l) {
             auto other = std::make_shared<DrawBlock>(*block);
             other->stamp = 8;
             l.commands[1].block = other;
         }, false},
        {"a block moved by the camera", [](DrawList& l) { l.commands[1].view.tx += 2; }, false},
        {"a block zoomed", [](DrawList& l) { l.commands[1].view.a = 11; }, false},
        {"a block zoomed by less than its vertices show",
         [](DrawList& l) { l.commands[1].view.a = 10.2f; }, true},
        {"one more triangle", [](DrawList& l) { l.AddTriangle({0, 0}, {1, 0}, {0, 1}, {}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList changed = base;
        c.change(changed);
        EXPECT_EQ(PaintsTheSame(base, changed, 0.5f), c.same);
    }
}

// A camera that pans by whole pixels moves the cached layer instead of painting it again, and
// the frame is the one a full repaint makes.
TEST(FrameCache, APannedLayerShowsWhatAFullRepaintShows) {
    Window w;
    w.mesh->color = {1, 0, 0, 0.6f};  // blended edges and inside
    w.Frames(3);
    const size_t hits = w.target.painter()->layerHits();
    for (const Vec2 pan : {Vec2{10, -20}, Vec2{-35, 7}}) {
        EXPECT_EQ(w.PanAndCompare(pan), 0u);
    }
    EXPECT_EQ(w.target.painter()->layerHits(), hits + 2);
}

// The strips a pan uncovers are painted only from the parts of a block that reach them: a mesh
// of many small squares over the whole view and past it (hundreds of parts, in rows, so that
// each strip meets some and misses most) panned both ways paints what a full repaint paints.
TEST(FrameCache, APanPaintsEveryPartOfABlockThatReachesTheStrips) {
    Window w;
    auto* dots = w.device->activeScene()->CreateObject("Dots")->AddComponent<MeshRenderer2D>();
    dots->color = {0, 0, 1, 0.7f};
    for (float y = -5; y < 5; y += 0.3f)
        for (float x = -8; x < 8; x += 0.3f)
            dots->triangles.insert(dots->triangles.end(), {{x, y}, {x + 0.1f, y}, {x + 0.1f, y + 0.1f},
                                                           {x, y}, {x + 0.1f, y + 0.1f}, {x, y + 0.1f}});
    w.Frames(6);
    const size_t hits = w.target.painter()->layerHits();
    for (const Vec2 pan : {Vec2{13, -9}, Vec2{-27, 31}, Vec2{4, 0}}) {
        SCOPED_TRACE(pan.x);
        EXPECT_EQ(w.PanAndCompare(pan), 0u);
    }
    EXPECT_EQ(w.target.painter()->layerHits(), hits + 3);
}

// While the camera zooms, the cached layer is drawn scaled (each pixel from the layer's pixel
// under its centre), what it leaves uncovered zooming out is painted from the blocks, and once
// the zoom ends the layer is painted again: the frame is then the one a full repaint makes.
TEST(FrameCache, AZoomedLayerShowsWhatAFullRepaintShows) {
    Window w;
    w.mesh->color = {1, 0, 0, 0.6f};
    // Stripes near the view's left and right edges, and beyond them, for what a zoom out
    // uncovers.
    auto* stripes = w.device->activeScene()->CreateObject("Stripes")->AddComponent<MeshRenderer2D>();
    stripes->color = {0, 0, 1, 1};
    for (float x = 5.5f; x < 12; x += 0.5f)
        for (const float side : {-1.0f, 1.0f}) {
            const float a = side * x, b = side * (x + 0.25f);
            stripes->triangles.insert(stripes->triangles.end(),
                                      {{a, -9}, {b, -9}, {b, 9}, {a, -9}, {b, 9}, {a, 9}});
        }
    w.Frames(3);
    Camera* cam = w.camera->GetComponent<Camera>();
    // Pixels that differ from a full repaint by more than a few steps: in the middle of the
    // view, and in its 16 outer columns on each side.
    auto differing = [&](size_t& edges) {
        OffscreenTarget fresh(1280, 720);
        fresh.Paint(w.list);
        const RgbaImage a = w.target.Read(), b = fresh.Read();
        size_t middle = 0;
        edges = 0;
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) {
                const uint8_t *p = a.At(x, y), *q = b.At(x, y);
                const bool differ = std::abs(p[0] - q[0]) > 8 || std::abs(p[1] - q[1]) > 8 ||
                                    std::abs(p[2] - q[2]) > 8;
                if (x < 16 || x >= 1264) edges += differ;
                if (std::abs(x - 640) < 400) middle += differ;
            }
        return middle;
    };
    const size_t hits = w.target.painter()->layerHits();
    // Zooming in, then out past where it started (the layer then leaves the view's edges bare),
    // panning at the same time.
    int frames = 0;
    size_t edges = 0;
    for (const float size : {3.9f, 3.8f, 3.7f, 3.8f, 4.1f, 4.4f}) {
        SCOPED_TRACE(size);
        cam->orthographicSize = size;
        w.camera->SetPosition({w.camera->position().x + 0.013f, w.camera->position().y, -10});
        w.Frames(1);
        ++frames;
        // Only the square's outline, some 720 pixels long, may land a pixel off.
        EXPECT_LT(differing(edges), 1200u);
        if (size > 4) {
            EXPECT_EQ(edges, 0u);  // painted from the blocks
        }
    }
    EXPECT_GE(w.target.painter()->layerHits(), hits + frames - 2);
    w.Frames(2);  // the zoom has ended: the layer is painted again
    EXPECT_EQ(differing(edges), 0u);
    EXPECT_EQ(edges, 0u);
}

// Painting only the changed rectangles over the last frame leaves the same pixels as painting
// the whole frame again.
TEST(FrameCache, ChangedRectanglesPaintWhatAFullRepaintPaints) {
    DrawList base;
    base.Reset(1280, 720, kGrass);
    // The still layer under everything: a grey band across the view.
    auto band = std::make_shared<DrawBlock>();
    const Color grey{0.4f, 0.4f, 0.45f, 1};
    band->vertices = {{{0, 0}, grey}, {{1280, 0}, grey}, {{1280, 1}, grey},
                      {{0, 0}, grey}, {{1280, 1}, grey}, {{0, 1}, grey}};
    band->stamp = 1;
    band->reach = 1280;
    Affine band_map;
    band_map.d = 300;
    band_map.ty = 200;
    base.AddBlock(band, band_map);
    auto square = [](DrawList& l, float x, float y, float side, Color c) {
        l.AddQuad({x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, c);
    };
    square(base, 100, 150, 80, {1, 0, 0, 1});         // A, across the band's lower edge
    square(base, 140, 190, 80, {0, 0, 1, 0.5f});      // blended over A
    base.AddText({"Turn 3", {560, 600}, {720, 650}, 32, {1, 1, 1, 1}});
    square(base, 900, 400, 60, {1, 1, 0, 1});         // B
    // A thin, long triangle, last of all.
    base.AddTriangle({300, 100}, {1000, 480}, {300, 104}, {1, 1, 1, 0.8f});

    // The commands of `base`: 0 the band, 1 A and the blended square (one run of triangles), 2
    // the text, 3 B and the thin triangle.
    auto vertex = [](DrawList& l, size_t command, size_t k) -> DrawVertex& {
        return l.vertices[l.commands[command].first + k];
    };
    struct Case {
        const char* what;
        std::function<void(DrawList&)> change;
        size_t rects;  // 0: the whole view is painted again
    };
    const Case cases[] = {
        {"a colour inside one rectangle",
         [&](DrawList& l) {
             for (size_t k = 0; k < 6; ++k) vertex(l, 1, k).color = {0, 1, 0, 1};
         },
         1},
        {"a square moved away from the others",
         [&](DrawList& l) {
             for (size_t k = 0; k < 6; ++k) vertex(l, 1, k).pos += Vec2{500, 220};
         },
         2},
        {"the thin triangle over B and the band, crossing two rectangles",
         [&](DrawList& l) { vertex(l, 3, 7).pos = {1100, 560}; },
         1},
        {"a text", [](DrawList& l) { l.texts[0].text = "Turn 4"; }, 1},
        {"the still layer moved", [](DrawList& l) { l.commands[0].view.ty += 300; }, 0},
        {"one more triangle", [](DrawList& l) { l.AddTriangle({0, 0}, {9, 0}, {0, 9}, {}); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList changed = base;
        c.change(changed);
        OffscreenTarget over(1280, 720), full(1280, 720);
        ASSERT_TRUE(over.ok());
        over.Paint(base);
        over.Paint(base);  // the band now comes from the cached layer
        const std::vector<SDL_Rect> rects = over.PaintOver(changed, base);
        full.Paint(changed);
        full.Paint(changed);
        if (c.rects == 0) {
            ASSERT_EQ(rects.size(), 1u);
            EXPECT_EQ(rects[0].w * rects[0].h, 1280 * 720);
        } else {
            EXPECT_EQ(rects.size(), c.rects);
            for (const SDL_Rect& r : rects) EXPECT_LT(r.w * r.h, 1280 * 720 / 2);
        }
        const RgbaImage a = over.Read(), b = full.Read();
        ASSERT_EQ(a.pixels.size(), b.pixels.size());
        size_t differ = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i) differ += a.pixels[i] != b.pixels[i];
        EXPECT_EQ(differ, 0u);
        EXPECT_TRUE(over.PaintOver(changed, changed).empty());  // nothing changed, nothing painted
    }
}

// A panel that stays the same over a camera that pans is laid from an image of it, painted once;
// every change of what it shows reaches the pixels, which are a full repaint's within the
// rounding of premultiplied compositing: at most 2 steps a channel (each translucent blend of
// the fill and of a text rounds on its own, and laying the image rounds once more).
TEST(FrameCache, AStillPanelLaidFromItsImageShowsWhatAFullRepaintShows) {
    Window w;
    w.mesh->color = {1, 0, 0, 0.6f};
    Scene& scene = *w.device->activeScene();
    GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto ui = [&](const char* name, GameObject* parent, Vec2 at, Vec2 size) {
        GameObject* o = scene.CreateObject(name, parent);
        o->SetLocalPosition({at.x, at.y, 0});
        o->AddComponent<RectUI>()->size = size;
        return o;
    };
    // Over the square's edge (the layer under it changes as the camera pans).
    GameObject* panel = ui("Panel", canvas, {560, 400}, {300, 110});
    auto* back = panel->AddComponent<Image>();
    back->sprite = "panel";
    back->color = {0.2f, 0.25f, 0.35f, 0.85f};
    GameObject* medal = ui("Medal", panel, {-100, 0}, {80, 80});
    auto* medal_image = medal->AddComponent<Image>();
    medal_image->sprite = "medal";
    medal_image->color = {0.95f, 0.75f, 0.2f, 1};
    auto* label = ui("Label", panel, {40, 0}, {180, 60})->AddComponent<Text>();
    label->text = "Lap 1";
    label->fontSize = 30;

    struct Case {
        const char* what;
        std::function<void()> change;
        bool laid = true;  // a panel shown
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"the panel hidden", [&] { panel->SetActive(false); }, false},
        {"the panel shown", [&] { panel->SetActive(true); }},
        {"the panel moved", [&] { panel->SetLocalPosition({620, 380, 0}); }},
        {"the medal's colour", [&] { medal_image->color = {0.7f, 0.7f, 0.75f, 1}; }},
        {"the medal hidden", [&] { medal->SetActive(false); }},
        {"the label's text", [&] { label->text = "Lap 2"; }},
    };
    Painter& painter = *w.target.painter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const size_t hits = painter.overlayHits();
        for (int frame = 0; frame < 6; ++frame) {
            SCOPED_TRACE(frame);
            // A pan of whole pixels: the layer moves under the panel.
            w.camera->SetPosition({w.camera->position().x + 3.0f / 90, w.camera->position().y, -10});
            w.Frames(1);
            OffscreenTarget fresh(1280, 720);
            fresh.Paint(w.list);  // a first frame: every command painted
            const RgbaImage a = w.target.Read(), b = fresh.Read();
            int most = 0;
            for (size_t i = 0; i < a.pixels.size(); ++i)
                most = std::max(most, std::abs(a.pixels[i] - b.pixels[i]));
            EXPECT_LE(most, 2);
        }
        // A few frames after the change the panel is laid from its image again.
        EXPECT_EQ(painter.overlayHits() > hits, c.laid);
        if (!c.laid) {
            // An image not laid for a few painted frames is dropped.
            for (int frame = 0; frame < 4; ++frame) {
                w.camera->SetPosition({w.camera->position().x + 3.0f / 90, w.camera->position().y, -10});
                w.Frames(1);
            }
            EXPECT_EQ(painter.overlayImages(), 0u);
        }
    }
    EXPECT_LE(painter.overlayBytes(), 320u * 1024u);
}

// ---- tracks read on demand ------------------------------------------------------------------

TEST(TracksOnDemand, ReadAtTheirFirstLoadAndARefusedOneGoesBackToTheMenu) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("gr_on_demand_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(fs::path(GR_SOURCE_DIR) / "tests/racescene/fixtures/Track1.json", dir / "Track1.json",
                  fs::copy_options::overwrite_existing);
    std::ofstream(dir / "Track2.json") << "{ not json";
    // Only "Track{1..9999}.json" names a track.
    for (const char* other : {"Notes.json", "Track0.json", "Track03.json", "Track12345.json",
                              "Track4.json.bak", "Track5a.json", "Track.json", "track6.json"})
        std::ofstream(dir / other) << "{}";

    Device device;
    device.RegisterScene("MainMenu", [](Scene& s) { s.CreateObject("Menu"); });
    RegisterRaceScenesOnDemand(device, dir.string(), DefaultRaceSceneContent());
    // Both are known by name; neither has been read yet, so nothing is refused.
    EXPECT_TRUE(device.CanLoadScene("Track1"));
    EXPECT_TRUE(device.CanLoadScene("Track2"));
    EXPECT_FALSE(device.CanLoadScene("Track3"));
    for (const char* other : {"Track0", "Track03", "Track12345", "Track4", "Track5", "Track6"})
        EXPECT_FALSE(device.CanLoadScene(other)) << other;
    EXPECT_FALSE(device.log().Contains("race scene refused"));

    ASSERT_TRUE(device.LoadScene("Track2"));
    device.Step();
    device.Step();
    EXPECT_TRUE(device.log().Contains("race scene refused: Track2.json"));
    ASSERT_NE(device.activeScene(), nullptr);
    EXPECT_EQ(device.activeScene()->name(), "MainMenu");

    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(device.LoadScene("Track1"));
        device.Step();
        EXPECT_EQ(device.activeScene()->name(), "Track1");
        EXPECT_NE(device.activeScene()->FindPath("TrackTemplate/Scripts"), nullptr);
        fs::remove(dir / "Track1.json");  // read once and kept: the next load needs no file
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gr
