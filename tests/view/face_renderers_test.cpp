#include "view/face_renderers.h"

#include <gtest/gtest.h>

#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "shell/colour_tables.h"
#include "tests/view/view_world_fixture.h"
#include "view/face_drawing.h"
#include "view/poly_mode.h"

namespace {

class FaceRendererTest : public ViewWorldTest {
  protected:
    void SetUp() override {
        ViewWorldTest::SetUp();
        saved_red_ = colour_red;
        saved_green_ = colour_green;
        colour_red = 200;
        colour_green = 201;
    }
    void TearDown() override {
        colour_red = saved_red_;
        colour_green = saved_green_;
        key_table[KEY_RIGHT_ALT] = 0;
        ViewWorldTest::TearDown();
    }
    // A triangle whose drawing order (a, c, b) runs clockwise on the screen: a at the top
    // left, b below it, c to its right.
    static uint16_t facing_face(uint8_t mode, uint8_t colour) {
        return face({{{4, 4}, {4, 40}, {40, 4}}}, mode, colour);
    }
    // The same turned away: b and c exchanged.
    static uint16_t turned_face(uint8_t mode, uint8_t colour) {
        return face({{{4, 4}, {40, 4}, {4, 40}}}, mode, colour);
    }
    static void light_all(ObjectFace& f, uint16_t level, int16_t chain = 0) {
        for (int k = 0; k < 3; ++k) {
            f.vertex_normals[k] = level;
            f.light_chains[k] = chain;
        }
    }

  private:
    uint8_t saved_red_ = 0, saved_green_ = 0;
};

TEST_F(FaceRendererTest, AFaceIsDrawnOnlyFromItsFrontUnlessDoubleSided) {
    struct Case {
        bool turned;
        uint8_t flags;
        bool drawn;
    } cases[] = {{false, 0, true}, {true, 0, false}, {true, 0x01, true}};
    for (const Case& c : cases) {
        canvas().fill(0);
        const uint16_t f = c.turned ? turned_face(POLY_FLAT, 9) : facing_face(POLY_FLAT, 9);
        object_faces[f].flags = c.flags;
        render_face(f);
        EXPECT_EQ(canvas().at(10, 10), c.drawn ? 9 : 0) << c.turned << " " << int(c.flags);
    }
}

TEST(LightRuleTest, AVertexIsItsLevelPlusItsLightsCapped) {
    EXPECT_EQ(lit_vertex(126, 0), 0x4000);  // level 126: shade row 32, colours unchanged
    EXPECT_EQ(cap_light(0x7E00), 0x7E00);   // exactly the cap stays
    EXPECT_EQ(cap_light(0x7E01), 0x7F00);   // above it the brightest
    EXPECT_EQ(light_to_shade(0x4000), 32 << 16);
}

TEST_F(FaceRendererTest, StaticFacesAreShadedByTheirLevelsAndLights) {
    struct Case {
        uint16_t level;
        int16_t intensity;
        uint16_t weight;
        uint8_t shading;
        uint8_t mode;
        int row;
    } cases[] = {
        {126, 0, 0, 1, POLY_FLAT_SHADED, 32},      // the level alone
        {0, 126, 128, 1, POLY_FLAT_SHADED, 32},    // no level, but a light worth 126 levels
        {100, 100, 200, 1, POLY_FLAT_SHADED, 63},  // too bright: the brightest row
        {0, 0, 0, 0, POLY_FLAT_SHADED, 32},        // unshaded view: row 32 whatever the light
        {0, 0, 0, 1, POLY_FLAT_SHADED, 0},         // no light at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.intensity);
        canvas().fill(99);
        distance_shading = c.shading;
        const uint16_t f = facing_face(c.mode, 5);
        light_all(object_faces[f], c.level, c.intensity ? chain_of(c.intensity, c.weight) : 0);
        render_face(f);
        EXPECT_EQ(canvas().at(10, 10), c.row);
    }
}

TEST_F(FaceRendererTest, ATexturedFaceShowsItsTexelsAndAPlainOneIsNotShaded) {
    canvas().fill(0);
    const uint16_t f = facing_face(POLY_TEXTURED, 0);
    const uint16_t t = next_face_texture++;
    face_textures[t] = FaceTexture{};
    face_textures[t].corners[0] = {100, 0};
    face_textures[t].corners[1] = {100, 50};
    face_textures[t].corners[2] = {100, 0};
    face_textures[t].page = 2;  // a column page: the texel is its u
    object_faces[f].texture = t;
    light_all(object_faces[f], 0);  // dark, but mode 2 walks no chain and draws plain
    render_face(f);
    EXPECT_EQ(canvas().at(10, 10), 100);
}

TEST_F(FaceRendererTest, FlashingFacesShowTheLitModeOnTheirTableTurns) {
    struct Case {
        uint32_t phase;
        bool lit;
    } cases[] = {{0, false},  {256, false}, {257, true},  {258, false}, {262, true},
                 {288, true}, {291, false}, {511, false}, {769, true}};
    for (const Case& c : cases) EXPECT_EQ(flash_shows_lit(c.phase), c.lit) << c.phase;
}

TEST_F(FaceRendererTest, TheWireViewDrawsRedFacesWithGreenEdgesUnlessRightAltIsHeld) {
    use_row_shades();
    view_mode = kViewModeWire;
    for (bool alt : {false, true}) {
        canvas().fill(0);
        key_table[KEY_RIGHT_ALT] = alt;
        const uint16_t f = facing_face(POLY_TEXTURED_SHADED, 0);
        light_all(object_faces[f], 126);
        render_face(f);
        EXPECT_EQ(canvas().at(10, 10), 32);                      // the red of b's shade row
        EXPECT_EQ(canvas().at(4, 20), alt ? 32 : colour_green);  // on the edge a-b
    }
}

TEST_F(FaceRendererTest, ViewSevenDrawsTheTextureAtTheFirstVertexsRow) {
    view_mode = kViewModeOneShade;
    const uint16_t f = facing_face(POLY_FLAT_SHADED, 5);
    light_all(object_faces[f], 0);
    object_faces[f].vertex_normals[0] = 62;  // a: (62 x 128 + 256) / 512 = row 16
    render_face(f);
    EXPECT_EQ(canvas().at(10, 10), 16);
}

TEST_F(FaceRendererTest, SeeThroughFacesAreTranslucentWithOutlines) {
    canvas().fill(3);
    const uint16_t f = facing_face(POLY_TEXTURED_SHADED, 0);
    render_see_through_face(f);
    EXPECT_EQ(canvas().at(10, 10), (2 * 3 + see_through_colour) & 255);  // T[d][C]
    EXPECT_EQ(canvas().at(4, 40), see_through_outline_colour);  // the corner b, left outside
}

TEST_F(FaceRendererTest, AQuadDrawsBothHalvesAndSwapsItsLastTexelsOnItsFlag) {
    use_plain_shades();
    for (bool swapped : {false, true}) {
        canvas().fill(0);
        // Two rows: a, b across the top, c, d across the bottom, as the view draws them.
        const uint16_t q = quad({{{40, 4}, {4, 4}, {40, 40}, {4, 40}}}, POLY_TEXTURED, 0);
        object_faces4[q].texture = texture(0, {{{10, 0}, {10, 0}, {60, 0}, {200, 0}}});
        object_faces4[q].flags = swapped ? 0x20 : 0;
        render_quad(q);
        // Corner d (bottom left) shows corner 3's texel, or corner 2's when swapped.
        EXPECT_EQ(canvas().at(5, 38) > 150, !swapped);
        EXPECT_EQ(canvas().at(38, 38) > 150, swapped);
        EXPECT_NE(canvas().at(20, 20), 0);  // both halves drawn: no gap on the diagonal
        EXPECT_NE(canvas().at(30, 10), 0);
        EXPECT_NE(canvas().at(10, 30), 0);
    }
}

TEST_F(FaceRendererTest, ABillboardStandsBetweenItsTwoPointsAtItsHalfWidths) {
    use_plain_shades();
    zoom = 256;
    const uint16_t q = quad({{{20, 40}, {20, 8}, {0, 0}, {0, 0}}}, POLY_TEXTURED, 0);
    object_faces4[q].points[2] = 40;  // half-widths: 40 x 256 / 256 at the foot,
    object_faces4[q].points[3] = 4;   // 4 at the top
    object_faces4[q].texture = texture(0, {{{50, 0}, {50, 0}, {50, 0}, {50, 0}}});
    render_billboard(q);
    EXPECT_EQ(canvas().at(20, 38), 50);
    EXPECT_EQ(canvas().at(2, 38), 50);  // wide at the foot
    EXPECT_EQ(canvas().at(2, 10), 0);   // narrow at the top
    EXPECT_EQ(canvas().at(22, 10), 50);
}

class MovingFaceTest : public FaceRendererTest {
  protected:
    // A normal turned into view space: reflection offsets and a light level.
    static uint16_t turned_normal(int8_t u, int8_t v, int16_t level) {
        const uint16_t n = next_normal++;
        normals[n] = Normal{};
        normal_view[n] = NormalView{u, v, level};
        return n;
    }
    static void use_normal(ObjectFace& f, uint16_t n) {
        for (uint16_t& k : f.vertex_normals) k = n;
    }
};

TEST_F(MovingFaceTest, MovingFacesAreLitByTheirNormalsAndDimmed) {
    struct Case {
        int16_t level;
        uint8_t dimming;  // eighths of full light, 0 = not dimmed
        int row;
    } cases[] = {{128, 0, 32}, {-50, 0, 0}, {128, 4, 16}, {128, 2, 8}, {128, 7, 28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << int(c.dimming));
        const uint16_t f = facing_face(POLY_TEXTURED_SHADED, 5);  // untextured: flat shaded
        ObjectFace& r = object_faces[f];
        for (uint16_t& k : r.vertex_normals) k = turned_normal(0, 0, c.level);
        moving_face_dimming[f] = c.dimming;
        render_moving_face(f);
        EXPECT_EQ(canvas().at(10, 10), c.row);
    }
}

TEST_F(MovingFaceTest, AFlashingMovingQuadBlinksBetweenBlackAndItsTexture) {
    use_plain_shades();
    for (uint32_t turn : {0u, 8u, 16u, 30u}) {
        canvas().fill(7);
        game_turn = turn;
        const uint16_t q = quad({{{40, 4}, {4, 4}, {40, 40}, {4, 40}}}, POLY_TEXTURED_SHADED, 5);
        object_faces4[q].texture = texture(0, {{{80, 0}, {80, 0}, {80, 0}, {80, 0}}});
        object_faces4[q].flags = 0x40;
        render_moving_quad(q);
        EXPECT_EQ(canvas().at(20, 20), (turn & 15) > 7 ? 0 : 80) << turn;
    }
}

// A film face draws the picture the film was decoded into, the effects page, whatever page its
// texture names: here a row page (texel v = 50), against the film's column page (u = 100).
TEST_F(MovingFaceTest, FilmFacesDrawFromTheFilmsPage) {
    use_plain_shades();
    constexpr uint8_t kFilm = 0x02, kNamedPage = 1;
    enum class Kind { kStaticFace, kStaticQuad, kMovingFace };
    for (Kind kind : {Kind::kStaticFace, Kind::kStaticQuad, Kind::kMovingFace}) {
        SCOPED_TRACE(static_cast<int>(kind));
        canvas().fill(0);
        if (kind == Kind::kStaticQuad) {
            const uint16_t q = quad({{{40, 4}, {4, 4}, {40, 40}, {4, 40}}}, POLY_TEXTURED, 0);
            object_faces4[q].texture =
                texture(kNamedPage, {{{100, 50}, {100, 50}, {100, 50}, {100, 50}}});
            object_faces4[q].flags = kFilm;
            render_quad(q);
        } else {
            const bool moving = kind == Kind::kMovingFace;
            const uint16_t f = facing_face(moving ? POLY_TEXTURED_SHADED : POLY_TEXTURED, 0);
            const uint16_t t = next_face_texture++;
            face_textures[t] = FaceTexture{};
            for (auto& c : face_textures[t].corners) c = {100, 50};
            face_textures[t].page = kNamedPage;
            object_faces[f].texture = t;
            object_faces[f].flags = kFilm;
            if (moving) {
                use_normal(object_faces[f], turned_normal(0, 0, 128));
                render_moving_face(f);
            } else {
                render_face(f);
            }
        }
        EXPECT_EQ(canvas().at(10, 10), 100);
    }
}

TEST_F(MovingFaceTest, AReflectiveFaceMapsItsNormalsOntoTheEffectsPage) {
    const uint16_t f = facing_face(POLY_FLAT, 5);
    use_normal(object_faces[f], turned_normal(-10, 3, 0));
    render_reflect_face(f);
    EXPECT_EQ(canvas().at(10, 10), 22);  // u 32 - 10 on a column page
}

TEST_F(MovingFaceTest, EffectQuadsTakeTheirShadesFromTheirWords) {
    const uint16_t q = special_quad_count++;
    ObjectFace4& r = special_object_faces4[q];
    r = ObjectFace4{};
    r.points[0] = screen_point(40, 4);
    r.points[1] = screen_point(4, 4);
    r.points[2] = screen_point(40, 40);
    r.points[3] = screen_point(4, 40);
    r.key = POLY_FLAT_SHADED;
    for (uint16_t& w : r.vertex_normals) w = 40;  // 40 << 15: row 20
    render_effect_polygon(q);
    EXPECT_EQ(canvas().at(20, 20), 20);
    render_effect_polygon(0);  // record 0 and records not queued this frame draw nothing
    render_effect_polygon(q + 1);
}

TEST_F(FaceRendererTest, FacesWhosePointsWereNotProjectedAreNotDrawn) {
    const uint16_t f = facing_face(POLY_FLAT, 9);
    object_point_view[object_faces[f].points[1]].clip_flags = 0;
    render_face(f);
    render_face(0);
    render_face(next_object_face);
    EXPECT_EQ(canvas().count_not(0), 0);
}

}  // namespace
