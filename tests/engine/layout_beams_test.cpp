// Where a move by keys or pad lands at the edges of its rules: an element that reaches exactly
// one pixel past the focus in the direction is in its beam and one that stops flush with it is
// not, the beam is as wide as the focus with its edges; of two candidates at equal distances
// the later one (drawn on top) is chosen, in the beam, in the wrap-around and for the first
// focus alike. Also how much of a long tag a record keeps.
#include "layout_support.h"

#include <cstring>
#include <string>
#include <vector>

using namespace vask;

namespace {

constexpr ButtonState U = BUTTON_UP, P = BUTTON_PRESSED;

struct Box {
    const char* tag;
    i32 x, y, w, h;
};

// The records the last layout would have left, in drawing order.
void records(const std::vector<Box>& boxes) {
    LAYN.interactive_count = 0;
    for (const Box& b : boxes) {
        InteractiveRecord& r = LAYN.interactive_cache[LAYN.interactive_count++];
        r = InteractiveRecord{};
        r.x = b.x;
        r.y = b.y;
        r.width = b.w;
        r.height = b.h;
        r.tag.size = u8(std::string_view(b.tag).size());
        std::memcpy(r.tag.data, b.tag, r.tag.size);
    }
}

void focus(std::string_view tag) {
    for (int i = 0; i < LAYN.interactive_count; ++i)
        if (LAYN.interactive_cache[i].tag == tag)
            return set_interaction(LAYN, LAYN.interactive_cache[i]);
    ADD_FAILURE() << "no record " << tag;
}

enum Dir { UP, DOWN, LEFT, RIGHT };
const char* const DIR_NAMES[] = {"up", "down", "left", "right"};

std::string move(Dir d) {
    controller_navigation(LAYN, d == UP ? P : U, d == DOWN ? P : U, d == LEFT ? P : U,
                          d == RIGHT ? P : U, U);
    return std::string(LAYN.active_tag);
}

// The focus "a" is (100, 100, 20, 20), centre (110, 110). "edge" overlaps its band and ends
// `past` pixels beyond it in the direction, close by; "far" lies well beyond in the same band.
std::vector<Box> edge_case(Dir d, i32 past) {
    switch (d) {
    case DOWN:
        return {
            {"a", 100, 100, 20, 20}, {"edge", 100, 60, 20, 60 + past}, {"far", 100, 200, 20, 20}};
    case UP:
        return {{"a", 100, 100, 20, 20},
                {"edge", 100, 100 - past, 20, 60 + past},
                {"far", 100, 0, 20, 20}};
    case RIGHT:
        return {
            {"a", 100, 100, 20, 20}, {"edge", 60, 100, 60 + past, 20}, {"far", 200, 100, 20, 20}};
    case LEFT:
        return {{"a", 100, 100, 20, 20},
                {"edge", 100 - past, 100, 60 + past, 20},
                {"far", 0, 100, 20, 20}};
    }
    return {};
}

TEST_F(LayoutTest, AnElementOnePixelPastTheFocusIsInItsBeamOneFlushWithItIsNot) {
    for (Dir d : {UP, DOWN, LEFT, RIGHT}) {
        for (i32 past : {0, 1, 2}) {
            SCOPED_TRACE(std::string(DIR_NAMES[d]) + ", " + std::to_string(past) + " px past");
            records(edge_case(d, past));
            focus("a");
            EXPECT_EQ(move(d), past >= 1 ? "edge" : "far");
        }
    }
}

TEST_F(LayoutTest, AnElementTouchingTheFocussBandByOnePixelIsInItsBeam) {
    // The beam is as wide as the focus, edges included: an element whose far side meets the
    // focus's near side on the same pixel column (or row) is in it; one a pixel further out
    // is not, and the move goes on to the element straight ahead.
    struct Case {
        Dir d;
        Box side;
        bool in_beam;
        Box ahead;
    };
    const Case cases[] = {
        {UP, {"side", 80, 50, 20, 20}, true, {"ahead", 100, 0, 20, 20}},
        {UP, {"side", 120, 50, 20, 20}, true, {"ahead", 100, 0, 20, 20}},
        {UP, {"side", 79, 50, 20, 20}, false, {"ahead", 100, 0, 20, 20}},
        {UP, {"side", 121, 50, 20, 20}, false, {"ahead", 100, 0, 20, 20}},
        {DOWN, {"side", 80, 150, 20, 20}, true, {"ahead", 100, 220, 20, 20}},
        {DOWN, {"side", 120, 150, 20, 20}, true, {"ahead", 100, 220, 20, 20}},
        {DOWN, {"side", 79, 150, 20, 20}, false, {"ahead", 100, 220, 20, 20}},
        {DOWN, {"side", 121, 150, 20, 20}, false, {"ahead", 100, 220, 20, 20}},
        {LEFT, {"side", 50, 80, 20, 20}, true, {"ahead", 0, 100, 20, 20}},
        {LEFT, {"side", 50, 120, 20, 20}, true, {"ahead", 0, 100, 20, 20}},
        {LEFT, {"side", 50, 79, 20, 20}, false, {"ahead", 0, 100, 20, 20}},
        {LEFT, {"side", 50, 121, 20, 20}, false, {"ahead", 0, 100, 20, 20}},
        {RIGHT, {"side", 150, 80, 20, 20}, true, {"ahead", 220, 100, 20, 20}},
        {RIGHT, {"side", 150, 120, 20, 20}, true, {"ahead", 220, 100, 20, 20}},
        {RIGHT, {"side", 150, 79, 20, 20}, false, {"ahead", 220, 100, 20, 20}},
        {RIGHT, {"side", 150, 121, 20, 20}, false, {"ahead", 220, 100, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << DIR_NAMES[c.d] << ", side at " << c.side.x << ", " << c.side.y);
        records({{"a", 100, 100, 20, 20}, c.side, c.ahead});
        focus("a");
        EXPECT_EQ(move(c.d), c.in_beam ? "side" : "ahead");
    }
}

TEST_F(LayoutTest, ATagLongerThanARecordKeepsIsCutToItsFirst47Bytes) {
    for (size_t length : {1, 46, 47, 48, 49, 60, 255}) {
        SCOPED_TRACE(length);
        std::string tag;
        for (size_t i = 0; i < length; ++i) tag += char('a' + i % 26);
        init_layout(render);
        frame();
        size(40, 20);
        interactive(tag);
        close();
        draw();
        ASSERT_EQ(LAYN.interactive_count, 1);
        const LayoutTag& kept = LAYN.interactive_cache[0].tag;
        EXPECT_EQ(std::string(kept.view()), tag.substr(0, LAYOUT_TAG_CAPACITY - 1));
        EXPECT_EQ(kept.data[kept.size], '\0');
        EXPECT_EQ((LAYN.reported & MISUSE_LONG_TAG) != 0, length > LAYOUT_TAG_CAPACITY - 1);
    }
}

TEST_F(LayoutTest, OfTwoCandidatesAtEqualDistancesTheLaterIsChosen) {
    struct Case {
        const char* what;
        std::vector<Box> boxes; // the focus first when there is one
        bool focused;
        Dir d;
    };
    // Each pair "one" and "two" sits symmetrically about the focus (or the origin).
    const Case cases[] = {
        {"beam down",
         {{"a", 100, 100, 20, 20}, {"one", 90, 140, 20, 20}, {"two", 110, 140, 20, 20}},
         true,
         DOWN},
        {"beam up",
         {{"a", 100, 100, 20, 20}, {"one", 90, 60, 20, 20}, {"two", 110, 60, 20, 20}},
         true,
         UP},
        {"beam right",
         {{"a", 100, 100, 20, 20}, {"one", 140, 90, 20, 20}, {"two", 140, 110, 20, 20}},
         true,
         RIGHT},
        {"beam left",
         {{"a", 100, 100, 20, 20}, {"one", 60, 90, 20, 20}, {"two", 60, 110, 20, 20}},
         true,
         LEFT},
        // Nothing beyond: the wrap-around measures from the far end of the band.
        {"wrap down",
         {{"a", 100, 100, 20, 20}, {"one", 90, 10, 20, 20}, {"two", 110, 10, 20, 20}},
         true,
         DOWN},
        {"wrap right",
         {{"a", 100, 100, 20, 20}, {"one", 10, 90, 20, 20}, {"two", 10, 110, 20, 20}},
         true,
         RIGHT},
        // No focus yet: the element nearest the canvas origin.
        {"first focus", {{"one", 40, 20, 20, 20}, {"two", 20, 40, 20, 20}}, false, DOWN},
    };
    for (const Case& c : cases) {
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (swapped ? ", drawn the other way round" : ""));
            std::vector<Box> boxes = c.boxes;
            size_t n = boxes.size();
            if (swapped) std::swap(boxes[n - 1], boxes[n - 2]);
            records(boxes);
            clear_interaction(LAYN);
            records(boxes); // clear_interaction empties the cache
            if (c.focused) focus("a");
            EXPECT_EQ(move(c.d), boxes[n - 1].tag);
        }
    }
}

} // namespace
