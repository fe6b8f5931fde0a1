/*
 * Runs the named benchmarks under a Qt application made before the benchmark library reads its
 * arguments; SetUp and TearDown bracket the run while that application lives.
 */
#include "bench/support/BenchMain.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace bench {

int Run(int argc, char** argv, TMakeApplication Make, const std::function<void()>& SetUp,
        const std::function<void()>& TearDown)
{
    // An unset or empty platform becomes offscreen; one chosen outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app = Make ? Make(argc, argv) : std::make_unique<QGuiApplication>(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (SetUp)
        SetUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (TearDown)
        TearDown();
    return 0;
}

} // namespace bench
