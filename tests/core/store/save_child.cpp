// Saves two versions of a schedule month and a notes year in turn, forever,
// until the test kills it. Prints "ready" before its first save.
#include "killdata.h"

#include <cstdio>

using namespace tellaro;

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    ScheduleMonth months[2];
    NotesYear years[2];
    for (int v = 0; v < 2; ++v)
        test::FillKillData(v, dir, &months[v], &years[v]);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (long round = 1;; ++round) {
        const int v = round % 2;
        if (!SaveScheduleMonth(months[v]) || !SaveNotesYear(years[v]))
            return 1;
    }
}
