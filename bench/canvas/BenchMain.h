/*
 * Supplies the main function for benchmark programs that draw: it picks Qt's offscreen platform
 * unless the environment already names one, and creates the application object before any
 * benchmark runs, because Qt reads the platform choice while constructing it.
 */
#pragma once
// Benchmarks that draw text need a GUI application (offscreen).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

#define VORN_GUI_BENCHMARK_MAIN()                                                   \
  int main(int argc, char** argv) {                                                 \
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1); \
    QGuiApplication app(argc, argv);                                                \
    benchmark::Initialize(&argc, argv);                                             \
    benchmark::RunSpecifiedBenchmarks();                                            \
    benchmark::Shutdown();                                                          \
    return 0;                                                                       \
  }
