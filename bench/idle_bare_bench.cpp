// The floor for an idle screen: a bare SDL loop paced to 60 FPS without vertical sync. It
// clears a 480 x 272 canvas, draws 40 quads from a small texture (about as many copies as the
// title makes), presents the canvas at twice its size and then sleeps to the next frame's
// deadline with SDL_Delay alone (whole milliseconds, no spinning). bench/idle_cpu.sh runs it
// beside the game's title and compares the CPU time both take.
//   usage: idle_bare_bench SECONDS
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          960, 544, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* canvas =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 480, 272);
    SDL_Texture* sprite =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 32, 32);
    SDL_SetRenderTarget(renderer, sprite);
    SDL_SetRenderDrawColor(renderer, 200, 180, 220, 255);
    SDL_RenderClear(renderer);
    SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);

    const double frequency = double(SDL_GetPerformanceFrequency());
    auto now = [&] { return double(SDL_GetPerformanceCounter()) / frequency; };
    const double target = 1.0 / 60.0;
    double start = now();
    long frames = 0;
    bool running = true;
    while (running && now() - start < seconds) {
        double frame_start = now();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) running = false;
        SDL_SetRenderTarget(renderer, canvas);
        SDL_SetRenderDrawColor(renderer, 14, 12, 12, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < 40; ++i) {
            SDL_Rect to{(i * 37 + int(frames)) % 448, (i * 23) % 240, 32, 32};
            SDL_RenderCopy(renderer, sprite, nullptr, &to);
        }
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderCopy(renderer, canvas, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        ++frames;
        double remaining = target - (now() - frame_start);
        if (remaining > 0) SDL_Delay(Uint32(remaining * 1000.0));
    }
    std::printf("%ld frames in %.2f s\n", frames, now() - start);
    SDL_Quit();
    return 0;
}
