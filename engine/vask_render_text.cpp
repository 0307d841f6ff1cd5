// vask_render text: the five fonts, the cache of rendered texts, drawing and measuring.
//
// Every text is rendered once per look (font, size, colour, alignment, wrap width) into a
// texture kept until the cache is cleared, so drawing a text in a frame is one texture copy.
// A cache hit builds its key in a reused buffer and looks it up by view: no allocation.
#include "vask_render.h"

#include "vask_log.h"
#include "vask_text.h"

#include <charconv>

namespace vask {

namespace {

const char* alignment_name(u8 alignment) {
    // SDL_ttf lays out any other value as left-aligned.
    switch (alignment) {
    case 1: return "center";
    case 2: return "right";
    default: return "left";
    }
}

void append_number(std::string& out, i64 value) {
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error; // 24 characters hold every 64-bit value
    out.append(digits, end);
}

TTF_Font* current_font(const RenderContext& context) {
    return context.font < FONT_COUNT ? context.fonts[context.font] : nullptr;
}

// The cache key of a text in the current look, written into context.key_buffer.
std::string_view build_key(RenderContext& context, std::string_view string, i32 wrap) {
    std::string& key = context.key_buffer;
    key.clear();
    append_number(key, context.font);
    key += '!';
    append_number(key, context.font_size);
    for (u8 component :
         {context.text_color.r, context.text_color.g, context.text_color.b, context.text_color.a}) {
        key += '!';
        append_number(key, component);
    }
    key += '!';
    key += alignment_name(context.alignment);
    key += '!';
    key += string;
    key += '!';
    append_number(key, wrap);
    return key;
}

// The cached entry for the text, rendering it on a miss; null when it cannot be rendered.
const CachedText* find_or_render(RenderContext& context, std::string_view string, i32 wrap) {
    auto found = context.text_cache.find(build_key(context, string, wrap));
    if (found != context.text_cache.end()) return &found->second;
    if (!generate_text_cache(context, string, wrap)) return nullptr;
    found = context.text_cache.find(build_key(context, string, wrap));
    return found == context.text_cache.end() ? nullptr : &found->second;
}

} // namespace

void load_font(RenderContext& context, std::string_view path) {
    std::string resolved = check_file_path(path);

    // The point size is the piece just before the extension: "brel_space_16.ttf" is 16.
    std::string_view pieces[3];
    int piece_count = 0;
    std::string_view rest = resolved;
    while (true) {
        size_t cut = rest.find_first_of("._");
        std::string_view piece = rest.substr(0, cut);
        pieces[0] = pieces[1];
        pieces[1] = pieces[2];
        pieces[2] = piece;
        ++piece_count;
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    if (piece_count < 2) log_error("Font naming format must be name_size.extension!");
    std::string_view size_piece = pieces[1];

    i64 size = 0;
    if (parse_whole_number(size_piece, size) != NumberStatus::ok || size < INT32_MIN ||
        size > INT32_MAX) {
        log_error("Font size", quote_value(size_piece), "in the name of", resolved,
                  "is not a whole number");
    }

    if (context.font_count >= FONT_COUNT) log_error("Too many fonts; cannot open", resolved);
    TTF_Font* font = sdl.TTF_OpenFont(resolved.c_str(), int(size));
    // A damaged font would leave every text set in it silently missing.
    if (!font) log_error("Couldn't open font", resolved, ":", sdl.SDL_GetError());
    context.fonts[context.font_count++] = font;
}

void set_font(RenderContext& context, u8 index) {
    context.font = index;
}

void set_font_color(RenderContext& context, Color color) {
    context.text_color = color;
}

void set_font_alignment(RenderContext& context, u8 alignment) {
    context.alignment = alignment;
    if (TTF_Font* font = current_font(context)) sdl.TTF_SetFontWrappedAlign(font, alignment);
}

bool generate_text_cache(RenderContext& context, std::string_view string, i32 wrap) {
    TTF_Font* font = current_font(context);
    if (!font) return false;
    // SDL_ttf wants a zero-terminated string; the buffer keeps its capacity between misses.
    context.text_buffer.assign(string);
    SDL_Color color{context.text_color.r, context.text_color.g, context.text_color.b,
                    context.text_color.a};
    SDL_Surface* surface =
        sdl.TTF_RenderUTF8_Solid_Wrapped(font, context.text_buffer.c_str(), color, Uint32(wrap));
    if (!surface) return false;
    // A new text may take a freed one's address: the frame that shows it is drawn.
    redraw_next_frame(context);
    SDL_Texture* texture = sdl.SDL_CreateTextureFromSurface(context.renderer, surface);
    Rect rect{0, 0, surface->w, surface->h};
    sdl.SDL_FreeSurface(surface);
    if (!texture) return false;

    auto [entry, inserted] =
        context.text_cache.try_emplace(std::string(build_key(context, string, wrap)));
    if (!inserted && entry->second.texture) sdl.SDL_DestroyTexture(entry->second.texture);
    entry->second = CachedText{texture, rect};
    return true;
}

void text(RenderContext& context, std::string_view string, i32 x, i32 y, i32 wrap) {
    if (string.empty()) return;
    const CachedText* cached = find_or_render(context, string, wrap);
    if (!cached) return;
    copy_clipped(context, cached->texture, cached->rect,
                 Rect{x, y, cached->rect.w, cached->rect.h});
}

i32 get_text_width(RenderContext& context, std::string_view string) {
    if (string.empty()) return 0;
    const CachedText* cached = find_or_render(context, string, 0);
    return cached ? cached->rect.w : 0;
}

i32 get_text_height(RenderContext& context, std::string_view string, i32 wrap) {
    const CachedText* cached = find_or_render(context, string, wrap);
    if (!cached) return 0;
    TTF_Font* font = current_font(context);
    // The block's height without the leading below its last line.
    return sdl.TTF_FontAscent(font) + cached->rect.h - sdl.TTF_FontLineSkip(font);
}

void clear_text_cache(RenderContext& context) {
    redraw_next_frame(context);
    for (auto& entry : context.text_cache)
        if (entry.second.texture) sdl.SDL_DestroyTexture(entry.second.texture);
    context.text_cache.clear();
}

} // namespace vask
