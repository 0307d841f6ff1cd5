// Sizing and positioning: trees declared with the scenes' API and the rectangles the layout
// gives every element, plus the declaration rules around them (alignment of scrolling frames,
// the element limit, unbalanced close).
#include "layout_support.h"

#include <functional>
#include <vector>

using namespace vask;

namespace {

// Names give width and height, and a single number means a square, except s50 and s70, which are
// 10 high. The sprites have static lifetime because build functions hand them over by reference or
// address, and the tree is laid out only later, in draw().
Sprite s10 = make_sprite(10, 10);
Sprite s10x20 = make_sprite(10, 20);
Sprite s10x5 = make_sprite(10, 5);
Sprite s20 = make_sprite(20, 20);
Sprite s20x10 = make_sprite(20, 10);
Sprite s50 = make_sprite(50, 10);
Sprite s70 = make_sprite(70, 10);
Sprite s10x50 = make_sprite(10, 50);

// Must measure wider than 40 pixels in font 1, because two rows of the table squeeze it into a
// 40-pixel space and rely on it wrapping.
const char* const LONG_TEXT = "Lorem ipsum dolor sit amet";

// The tag must already have a scroll state, so scrolls(tag) has to run first; the result of find()
// is dereferenced without a test for a missing entry.
void preset_offset(std::string_view tag, i32 offset) {
    LAYN.scroll_states.find(tag)->second.offset = offset;
}

// Declares a 100 x 50 scrolling column whose items all show the same sprite. The preset goes in
// before the tree is laid out, so clamping sees it: three items of height 50 make 150 of content,
// which overflows the box by 100.
void scrolled_list(i32 preset, int items, Sprite& item) {
    frame();
    LAYN.current->direction = DIRECTION_COLUMN;
    scrolls("list");
    size(100, 50);
    preset_offset("list", preset);
    for (int i = 0; i < items; ++i) sprite_box(item);
    close();
}

// One row of the table. The build function only declares a tree and must close everything it
// opens; the test itself calls draw(), after asking for the expected rectangles.
struct SizingCase {
    const char* name;
    std::function<void()> build;
    // Rectangles of elements 0, 1, ... (a function, so text cases use the real fonts' sizes).
    std::function<std::vector<Rect>(RenderContext&)> expected;
};

// Rectangles are x, y, width, height in the order the elements were opened, so a parent comes
// before its children and element 0 is the root.
std::vector<SizingCase> sizing_cases() {
    return {
        {"row: paddings, widths and one gap between two children",
         [] {
             // Width is 2 + 10 + 4 + 10 + 2 = 28 and height 2 + 10 + 2 = 14. The second child
             // starts at 2 + 10 + 4 = 16.
             frame();
             padding(2);
             LAYN.current->gap = 4;
             sprite_box(s10);
             sprite_box(s10);
             close();
         },
         [](RenderContext&) {
             return std::vector<Rect>{{0, 0, 28, 14}, {2, 2, 10, 10}, {16, 2, 10, 10}};
         }},
        {"column: widest child, heights and gap summed",
         [] {
             // The same numbers as the row above with the axes swapped: the gap now counts toward
             // the height, and the second child sits at y 16.
             frame();
             padding(2);
             LAYN.current->gap = 4;
             LAYN.current->direction = DIRECTION_COLUMN;
             sprite_box(s10);
             sprite_box(s10);
             close();
         },
         [](RenderContext&) {
             return std::vector<Rect>{{0, 0, 14, 28}, {2, 2, 10, 10}, {2, 16, 10, 10}};
         }},
        {"a floating child adds nothing to its parent",
         [] {
             frame();
             padding(2);
             LAYN.current->gap = 4;
             sprite_box(s10);
             // position() takes this sprite out of the flow. The root stays 2 + 10 + 2 = 14 wide,
             // with neither the 20 pixels nor a second gap added, and the sprite is placed at the
             // root's corner rather than inside its padding.
             sprite();
             content(&s20);
             position(ALIGN_LEFT, ALIGN_TOP);
             close();
             close();
         },
         [](RenderContext&) {
             return std::vector<Rect>{{0, 0, 14, 14}, {2, 2, 10, 10}, {0, 0, 20, 20}};
         }},
        {"in-flow x and y act as offsets from the flow position",
         [] {
             frame();
             box(10, 10);
             frame();
             size(10, 10);
             // The flow puts this child at x 10, so it ends at 10 + 3 = 13 and y -2. The root
             // remains 20 x 10: an offset moves the child without enlarging the parent.
             LAYN.current->x = 3;
             LAYN.current->y = -2;
             close();
             close();
         },
         [](RenderContext&) {
             return std::vector<Rect>{{0, 0, 20, 10}, {0, 0, 10, 10}, {13, -2, 10, 10}};
         }},
        {"grow children of a padded row share the free width on top of their content",
         [] {
             frame();
             size(480, 272);
             padding(16);
             LAYN.current->gap = 10;
             frame();
             // With one argument size() fixes the height and lets the width grow. The final widths
             // are 50 + 159 = 209 and 70 + 159 = 229, so the second frame starts at 16 + 209 + 10
             // = 235.
             size(20);
             sprite_box(s50);
             close();
             frame();
             size(20);
             sprite_box(s70);
             close();
             close();
         },
         [](RenderContext&) {
             // free = 448 - 10 - 120 = 318, share 159.
             return std::vector<Rect>{{0, 0, 480, 272},
                                      {16, 16, 209, 20},
                                      {16, 16, 50, 10},
                                      {235, 16, 229, 20},
                                      {235, 16, 70, 10}};
         }},
        {"shares truncate and the remainder is left empty",
         [] {
             frame();
             size(100, 20);
             // 100 / 3 truncates to 33, so the children start at 0, 33 and 66, and the last pixel
             // column of the root belongs to none of them.
             for (int i = 0; i < 3; ++i) {
                 frame();
                 size(10);
                 close();
             }
             close();
         },
         [](RenderContext&) {
             return std::vector<Rect>{
                 {0, 0, 100, 20}, {0, 0, 33, 10}, {33, 0, 33, 10}, {66, 0, 33, 10}};
         }},
        {"an overfull row shrinks its text and keeps fixed children",
         [] {
             // The sprite keeps its 20 pixels and the text gets the remaining 60 - 20 = 40. No
             // font() call is made, so the text uses font 1, the default, and the expected height
             // is measured with that font.
             frame();
             size(60, 40);
             sprite_box(s20x10);
             text();
             content(LONG_TEXT);
             close();
             close();
         },
         [](RenderContext& r) {
             // Guards the premise of this row: if a font made the text fit into 40 pixels, nothing
             // would have to shrink. The height below is measured at 41, one more than the
             // element's width, as the wrap width.
             EXPECT_GT(text_width(r, 1, LONG_TEXT) - 1, 40) << "the text must overflow the row";
             return std::vector<Rect>{
                 {0, 0, 60, 40}, {0, 0, 20, 10}, {20, 0, 40, text_height(r, 1, LONG_TEXT, 41)}};
         }},
        {"text wider than a column becomes the column's inner width and wraps",
         [] {
             frame();
             LAYN.current->direction = DIRECTION_COLUMN;
             size(50, 60);
             // The second and fourth paddings are the horizontal ones, which leaves 50 - 5 - 5 =
             // 40 for the text and starts it at x 5.
             padding(0, 5, 0, 5);
             text();
             content(LONG_TEXT);
             close();
             close();
         },
         [](RenderContext& r) {
             return std::vector<Rect>{{0, 0, 50, 60}, {5, 0, 40, text_height(r, 1, LONG_TEXT, 41)}};
         }},
        {"text is measured one pixel narrower than drawn, so it never wraps itself",
         [] {
             frame();
             text();
             font(0);
             content("Hi there");
             close();
             close();
         },
         [](RenderContext& r) {
             // The element is one pixel narrower than the measured text, and wrapping uses the
             // element's width plus one, which gives back the full text width. A wrap width of 0
             // below stands for no wrapping.
             i32 w = text_width(r, 0, "Hi there") - 1;
             i32 h = text_height(r, 0, "Hi there", w + 1);
             EXPECT_EQ(h, text_height(r, 0, "Hi there", 0)) << "wrapping at width + 1 is a no-op";
             return std::vector<Rect>{{0, 0, w, h}, {0, 0, w, h}};
         }},
        {"a column centred vertically with free height 11 moves down by 5",
         [] {
             frame();
             LAYN.current->direction = DIRECTION_COLUMN;
             size(40, 31);
             // Free height is 31 - 20 = 11, and half of it truncates to 5.
             align(ALIGN_LEFT, ALIGN_CENTER);
             sprite_box(s10x20);
             close();
         },
         [](RenderContext&) {
             return std::vector<Rect>{{0, 0, 40, 31}, {0, 5, 10, 20}};
         }},
        {"a row aligned right moves as a whole, bottom aligns each child",
         [] {
             frame();
             size(100, 50);
             // Along the row the children move together: 100 - 30 = 70 is free, giving x 70 and
             // 80. Across it each child is aligned by its own height, so the tops are 50 - 10 = 40
             // and 50 - 20 = 30.
             align(ALIGN_RIGHT, ALIGN_BOTTOM);
             sprite_box(s10);
             sprite_box(s20);
             close();
         },
         [](RenderContext&) {
             return std::vector<Rect>{{0, 0, 100, 50}, {70, 40, 10, 10}, {80, 30, 20, 20}};
         }},
        {"a centred column centres each child across and the whole column down, truncated",
         [] {
             frame();
             LAYN.current->direction = DIRECTION_COLUMN;
             size(101, 51);
             // Without arguments align() centres both axes. Across, (101 - 10) / 2 gives 45 and
             // (101 - 20) / 2 gives 40; down, the stack of 30 leaves 21, so it starts at 10 and
             // the second child at 20.
             align();
             sprite_box(s10);
             sprite_box(s20);
             close();
         },
         [](RenderContext&) {
             return std::vector<Rect>{{0, 0, 101, 51}, {45, 10, 10, 10}, {40, 20, 20, 20}};
         }},
        {"a floating child anchored right and centre, with its own offset",
         [] {
             frame();
             size(100, 20);
             LAYN.current->x = 10;
             LAYN.current->y = 10;
             frame();
             size(16, 8);
             // Anchored to the root's box, which itself sits at (10, 10): x is 10 + 100 - 16 = 94,
             // and y is 10 + (20 - 8) / 2 - 2 = 14.
             position(ALIGN_RIGHT, ALIGN_CENTER);
             LAYN.current->y = -2;
             close();
             close();
         },
         [](RenderContext&) {
             return std::vector<Rect>{{10, 10, 100, 20}, {94, 14, 16, 8}};
         }},
        {"floating children: clamped into the screen, anchored bottom, paddings ignored",
         [] {
             frame();
             size(480, 272);
             padding(7);
             frame();
             size(50, 20);
             position(ALIGN_LEFT, ALIGN_TOP);
             LAYN.current->x = 460;
             LAYN.current->y = -5;
             // Clamping acts on the whole box: 460 + 50 passes the right edge, so x becomes 480 -
             // 50 = 430, and y -5 becomes 0. The second child does not ask for clamping and lands
             // at (480 - 31) / 2 = 224 and 272 - 30 = 242.
             LAYN.current->clamp_to_screen = true;
             close();
             frame();
             size(31, 30);
             position(ALIGN_CENTER, ALIGN_BOTTOM);
             close();
             close();
         },
         [](RenderContext&) {
             return std::vector<Rect>{{0, 0, 480, 272}, {430, 0, 50, 20}, {224, 242, 31, 30}};
         }},
        {"a floating root with clamp_to_screen stays on the screen",
         [] {
             frame();
             size(50, 20);
             position(ALIGN_LEFT, ALIGN_TOP);
             LAYN.current->x = -10;
             LAYN.current->y = 260;
             // x rises from -10 to 0 and y drops from 260 to 272 - 20 = 252. The child is expected
             // at the corrected corner, so children must follow the clamped position, not the
             // declared one.
             LAYN.current->clamp_to_screen = true;
             box(10, 10);
             close();
         },
         [](RenderContext&) {
             return std::vector<Rect>{{0, 252, 50, 20}, {0, 252, 10, 10}};
         }},
        {"grow heights in a column share the free height; a grow parent collects nothing",
         [] {
             frame();
             LAYN.current->direction = DIRECTION_COLUMN;
             size(50, 100);
             padding(5);
             frame();
             width(10);
             // Although this frame holds a sprite of height 10, its height is exactly its share of
             // 30; the sprite's height is not added on top, unlike the grow widths in the padded
             // row above.
             LAYN.current->height_mode = SIZE_GROW;
             sprite_box(s10);
             close();
             frame();
             width(10);
             LAYN.current->height_mode = SIZE_GROW;
             close();
             box(10, 30);
             frame();
             width(5);
             LAYN.current->height_mode = SIZE_GROW;
             // Being floating, this child takes no share of the free height and fills the root's
             // full 100, paddings included.
             position(ALIGN_LEFT, ALIGN_TOP);
             close();
             close();
         },
         [](RenderContext&) {
             // free = 90 - 30 = 60 (the sprite's 10 is not collected), share 30 each.
             return std::vector<Rect>{{0, 0, 50, 100}, {5, 5, 10, 30},  {5, 5, 10, 10},
                                      {5, 35, 10, 30}, {5, 65, 10, 30}, {0, 0, 5, 100}};
         }},
        {"a fit column collects heights and gaps; a fit row takes its tallest child",
         [] {
             frame();
             LAYN.current->direction = DIRECTION_COLUMN;
             LAYN.current->gap = 3;
             sprite_box(s10);
             // The inner row is as tall as its tallest child, 20, so the column is 10 + 3 + 20 + 3
             // + 10 = 46 high and the last sprite starts at 13 + 20 + 3 = 36.
             frame();
             sprite_box(s10x20);
             sprite_box(s10x5);
             close();
             sprite_box(s10);
             close();
         },
         [](RenderContext&) {
             return std::vector<Rect>{{0, 0, 20, 46},  {0, 0, 10, 10},  {0, 13, 20, 20},
                                      {0, 13, 10, 20}, {10, 13, 10, 5}, {0, 36, 10, 10}};
         }},
        {"a grow height in a row fills the inner height; a floating grow width the whole box",
         [] {
             frame();
             size(80, 40);
             padding(2);
             frame();
             width(10);
             // In the flow the height is 40 - 2 - 2 = 36. The floating frame below ignores the
             // padding and gets all 80 pixels of width.
             LAYN.current->height_mode = SIZE_GROW;
             close();
             frame();
             size(10);
             position(ALIGN_LEFT, ALIGN_TOP);
             close();
             close();
         },
         [](RenderContext&) {
             return std::vector<Rect>{{0, 0, 80, 40}, {2, 2, 10, 36}, {0, 0, 80, 10}};
         }},
        {"a scroll offset beyond the overflow is clamped to it",
         [] { scrolled_list(-150, 3, s10x50); },
         [](RenderContext&) {
             // The overflow is 150 - 50 = 100, so -150 is cut to -100 and the last item ends flush
             // with the bottom of the list.
             return std::vector<Rect>{
                 {0, 0, 100, 50}, {0, -100, 10, 50}, {0, -50, 10, 50}, {0, 0, 10, 50}};
         }},
        {"a positive scroll offset is clamped to 0", [] { scrolled_list(20, 3, s10x50); },
         [](RenderContext&) {
             return std::vector<Rect>{
                 {0, 0, 100, 50}, {0, 0, 10, 50}, {0, 50, 10, 50}, {0, 100, 10, 50}};
         }},
        {"content that fits does not scroll", [] { scrolled_list(-5, 2, s10x20); },
         [](RenderContext&) {
             // Content of 40 in a box of 50 has no overflow, so the only permitted offset is 0 and
             // the preset -5 is dropped.
             return std::vector<Rect>{{0, 0, 100, 50}, {0, 0, 10, 20}, {0, 20, 10, 20}};
         }},
    };
}

// Adds nothing to the fixture; it only gives the table tests a suite name of their own.
struct SizingTable : LayoutTest {};

TEST_F(SizingTable, EveryTreeGetsItsRectangles) {
    for (const SizingCase& c : sizing_cases()) {
        SCOPED_TRACE(c.name);
        // All rows run inside one test body, so the fixture is set up just once; this call gives
        // each row its own starting state.
        init_layout(render);
        c.build();
        std::vector<Rect> expected = c.expected(render);
        draw();
        // The loop is bounded by the expected list, not by the tree, so a row has to list every
        // element it wants checked.
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(rect_of(LAYN.elements[i]), expected[i]) << "element " << i;
        // A draw with nothing declared redraws the old tree without laying it out again.
        draw();
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(rect_of(LAYN.elements[i]), expected[i]) << "redrawn element " << i;
    }
}

TEST_F(SizingTable, ScrollClampIsStoredBack) {
    scrolled_list(-150, 3, s10x50);
    draw();
    // The clamped value replaces the preset, so later frames continue from -100 rather than from
    // -150.
    EXPECT_EQ(LAYN.scroll_states.find("list")->second.offset, -100);
}

TEST_F(LayoutTest, TextLinesFollowTheParentsHorizontalAlignment) {
    const struct {
        Align align_x;
        u8 text_align;
    } cases[] = {{ALIGN_LEFT, TEXT_ALIGN_LEFT},
                 {ALIGN_RIGHT, TEXT_ALIGN_RIGHT},
                 {ALIGN_CENTER, TEXT_ALIGN_CENTER}};
    for (const auto& c : cases) {
        // Each pass draws its tree before the next one opens, so the numbering restarts and the
        // text is element 1 every time.
        frame();
        align(c.align_x, ALIGN_TOP);
        text();
        content("a");
        LAYN.current->text_align = 7; // must be overwritten
        close();
        close();
        draw();
        EXPECT_EQ(LAYN.elements[1].text_align, c.text_align) << int(c.align_x);
    }
}

// Only the vertical alignment is forced, and only by an align() call on a frame that already
// scrolls, so the order of scrolls() and align() matters. The horizontal alignment is kept as
// asked.
TEST_F(LayoutTest, ScrollingFramesAreAlwaysAlignedToTheTop) {
    frame();
    frame();
    scrolls("a");
    align(ALIGN_LEFT, ALIGN_BOTTOM);
    EXPECT_EQ(LAYN.current->align_y, ALIGN_TOP);
    align();
    EXPECT_EQ(LAYN.current->align_x, ALIGN_CENTER);
    EXPECT_EQ(LAYN.current->align_y, ALIGN_TOP);
    close();
    // scrolls() after align() leaves the earlier alignment as it was.
    frame();
    align(ALIGN_LEFT, ALIGN_BOTTOM);
    scrolls("b");
    EXPECT_EQ(LAYN.current->align_y, ALIGN_BOTTOM);
    close();
    close();
    draw();
}

// Reads the current element straight after its opener, before any setter could change it. Text
// opens opaque and in font 1, which is why other tests can measure with font 1 without calling
// font().
TEST_F(LayoutTest, OpenerDefaultsPerKind) {
    frame();
    EXPECT_EQ(LAYN.current->background, REMPTY);
    EXPECT_EQ(LAYN.current->text_color.a, 0);
    text();
    EXPECT_EQ(LAYN.current->font, 1);
    EXPECT_EQ(LAYN.current->text_color.r, 255);
    EXPECT_EQ(LAYN.current->text_color.a, 255);
    EXPECT_EQ(LAYN.current->background, (Rect{0, 0, 0, 0}));
    close();
    sprite();
    EXPECT_EQ(LAYN.current->width_mode, SIZE_FIXED);
    EXPECT_EQ(LAYN.current->height_mode, SIZE_FIXED);
    close();
    close();
    draw();
}

// The indices follow opening order: 0 root, 1 "outside", 2 "list", 3 the untagged frame, 4
// "deep_inside". The flag has to look past the direct parent, since element 3 does not scroll
// itself, and it is already set before draw().
TEST_F(LayoutTest, TaggedElementsKnowWhetherTheyAreInsideAScrollingElement) {
    frame();
    box(5, 5, "outside");
    frame();
    scrolls("list");
    frame();
    box(5, 5, "deep_inside");
    close();
    close();
    close();
    EXPECT_FALSE(LAYN.elements[1].in_scroll);
    EXPECT_FALSE(LAYN.elements[2].in_scroll) << "a scrolling element is not inside itself";
    EXPECT_TRUE(LAYN.elements[4].in_scroll);
    draw();
}

// The root plus 255 boxes fill all 256 slots, so the highest index is 255. With no gap the 1-pixel
// boxes make the root 255 wide and put the last one at x 254.
TEST_F(LayoutTest, A256ElementTreeUsesEveryIndex) {
    frame();
    for (int i = 1; i < LAYOUT_ELEMENT_CAPACITY; ++i) box(1, 1);
    EXPECT_EQ(LAYN.last_index, 255);
    EXPECT_EQ(LAYN.elements[0].children.count, 255);
    EXPECT_EQ(LAYN.elements[255].parent, &LAYN.elements[0]);
    close();
    draw();
    EXPECT_EQ(LAYN.elements[0].width, 255);
    EXPECT_EQ(LAYN.elements[255].x, 254);
}

// Past the storage: a debug build stops at the misuse; a release build keeps the tree intact.
void overfill_tree() {
    frame();
    for (int i = 1; i < LAYOUT_ELEMENT_CAPACITY; ++i) box(1, 1);
    // From here to the matching close() nothing may reach the tree: size() must not resize a
    // stored element, and the nested box must not be attached to one. The extra frame still needs
    // its close(), or the one after it would not end the root.
    frame(); // the 257th
    size(999, 999);
    box(3, 3);
    close();
    close();
    draw();
}

TEST_F(LayoutTest, AnElementPastTheStorageIsNeverWrittenIntoTheTree) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // SDL runs threads of its own
    // In a debug build the statement runs in a child process that must die, and the empty pattern
    // accepts any message. With NDEBUG it simply runs here, which is why the checks on the
    // resulting tree are compiled only for that case.
    EXPECT_DEBUG_DEATH(overfill_tree(), "");
#ifdef NDEBUG
    EXPECT_EQ(LAYN.elements[0].children.count, 255);
    EXPECT_EQ(LAYN.elements[0].width, 255) << "the extra element added nothing";
    EXPECT_EQ(LAYN.open_count, 0);
#endif
}

TEST_F(LayoutTest, CloseWithNothingOpenIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEBUG_DEATH(close(), "");
    // Holds in both builds: a debug build dies in the child process and leaves this count alone,
    // and a release build must not let it fall below 0.
    EXPECT_EQ(LAYN.open_count, 0);
}

// A tree closed as it was opened is no misuse: nothing is reported, whether it is the first
// tree of the frame or a nested one, and its elements stay where the layout put them.
TEST_F(LayoutTest, BalancedTreesReportNoMisuse) {
    // Misuses are collected as bits, so the field is zeroed first to make the comparison with 0
    // below cover only this test's trees.
    LAYN.reported = 0;
    for (int depth = 1; depth <= 3; ++depth) {
        SCOPED_TRACE(testing::Message() << "depth " << depth);
        // Wrappers without a size take the width of their content, so the outermost frame is 10
        // wide at any depth.
        for (int d = 0; d < depth; ++d) frame();
        box(10, 10);
        for (int d = 0; d < depth; ++d) close();
        draw();
        EXPECT_EQ(LAYN.reported, 0u);
        EXPECT_EQ(LAYN.open_count, 0);
        EXPECT_EQ(LAYN.elements[0].width, 10);
    }
    // Left open, it is reported (once) and closed for it.
    frame();
    box(10, 10);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The box closes itself, so only the frame is still open, and draw() is the call that notices
    // it.
    EXPECT_DEBUG_DEATH(draw(), "");
#ifdef NDEBUG
    EXPECT_EQ(LAYN.reported & MISUSE_UNBALANCED, u32(MISUSE_UNBALANCED));
    EXPECT_EQ(LAYN.open_count, 0);
#endif
}

} // namespace
