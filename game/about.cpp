// The build banner printed at program entry.
#include "game.h"

#include <cstdio>
#include <string>

// __DATE__ is "Mmm dd yyyy" (a day below 10 has a space for its first digit); the banner wants
// YYYY-MM-DD.

using namespace vask;
std::string iso_build_date(const char* date) {
    static const char* MONTHS = "JanFebMarAprMayJunJulAugSepOctNovDec";
    std::string month(date, 3);
    int m = int(std::string(MONTHS).find(month)) / 3 + 1;
    int day = std::atoi(date + 4);
    char text[32];
    std::snprintf(text, sizeof text, "%s-%02d-%02d", date + 7, m, day);
    return text;
}

std::string banner_middle_line() {
    return "Compiled on " + iso_build_date(__DATE__) + " at " + __TIME__ + " with " +
           GUMSHADE_COMPILER + " - Gumshade " + GUMSHADE_VERSION;
}

void about() {
    std::string middle = banner_middle_line();
    std::string dashes(middle.size(), '-');
    for (const std::string* line : {&dashes, &middle, &dashes}) {
        std::fputs(line->c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}
