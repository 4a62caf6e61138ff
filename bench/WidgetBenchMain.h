#pragma once
// The main of a benchmark whose steps need widgets: an offscreen Qt application around the run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>

inline int RunWidgetBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
