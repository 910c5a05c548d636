// Writes a generated logger's log to standard output, for the checks run
// outside the test suites that need a log to read (script/fresh-check gives
// it to the installed program).
// Usage: korvi_generate_log RECORDS > data.log
#include "data/LogGenerator.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const long long records = argc == 2 ? std::atoll(argv[1]) : 0;
    if (records <= 0) {
        std::fputs("usage: korvi_generate_log RECORDS > data.log\n", stderr);
        return 2;
    }
    const QByteArray log =
        LogGenerator().generate(records, TLogShape::Typical, QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
    const bool written = std::fwrite(log.constData(), 1, size_t(log.size()), stdout) == size_t(log.size());
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
