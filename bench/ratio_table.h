// The benchmark run's one table: each row a case against its reference, both measured in this run.
//
// A benchmark file adds its rows where it registers its cases (RegisterBenchmark, or a static
// initialiser); rows print in the order they were added. A row names its cases by their full
// benchmark names ("SteadyUpdate/slots:1000/load:idle"); with repetitions the median is taken.
#pragma once

#include <optional>
#include <string>

// Time of subject over time of reference: lower is better; maxRatio the largest ratio wanted.
void AddTimeRatioRow(std::string label, std::string subject, std::string reference,
                     std::optional<double> maxRatio = std::nullopt);
// Time of reference over time of subject ("times as fast"): higher is better; minRatio the
// smallest ratio wanted.
void AddSpeedRatioRow(std::string label, std::string subject, std::string reference,
                      std::optional<double> minRatio = std::nullopt);
// The largest value of counter over every case whose name starts with subjectPrefix; maxValue
// the largest wanted.
void AddCounterRow(std::string label, std::string subjectPrefix, std::string counter,
                   std::optional<double> maxValue = std::nullopt);

// The minimum time of a case whose iterations are long (a load, a second of mixing): seconds, or
// KZO_BENCH_MIN_TIME when that is longer, so that a short run still gives it enough iterations.
double LongCaseMinTime(double seconds);
