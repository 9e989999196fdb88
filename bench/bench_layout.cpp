// A horizontal chain of views, the worst common shape for a simplex tableau:
// each view's left edge depends on every view before it.
//
//   left[0] == 0
//   left[i] == left[i-1] + width[i-1] + gap      (required)
//   width[i] >= minimum                          (required)
//
// BM_BuildChain builds and solves it from nothing; the others change
// constants of a built chain (a gap in the middle, or 100 gaps and minimum
// widths spread over the chain) and re-solve, values written back each time.

#include <benchmark/benchmark.h>

#include <vector>

#include "layout/Solver.h"

namespace {

struct Chain {
    explicit Chain(int views) {
        lefts.reserve(static_cast<std::size_t>(views));
        widths.reserve(static_cast<std::size_t>(views));
        for (int i = 0; i < views; ++i) {
            lefts.emplace_back("left" + std::to_string(i));
            widths.emplace_back("width" + std::to_string(i));
            if (i == 0) {
                solver.addConstraint(lefts[0] == 0);
            } else {
                gaps.push_back(lefts[i] == lefts[i - 1] + widths[i - 1] + 8);
                solver.addConstraint(gaps.back());
            }
            minimums.push_back(widths[i] >= 40 + (i % 3) * 10);
            solver.addConstraint(minimums.back());
        }
        solver.updateVariables();
    }

    layout::Solver solver;
    std::vector<layout::Variable> lefts;
    std::vector<layout::Variable> widths;
    std::vector<layout::Constraint> gaps;
    std::vector<layout::Constraint> minimums;
};

// Where the last view must start: every view before it at its minimum width.
double expectedLastLeft(int views) {
    double left = 0;
    for (int i = 0; i + 1 < views; ++i) left += 40 + (i % 3) * 10 + 8;
    return left;
}

void BM_BuildChain(benchmark::State& state) {
    const int views = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Chain chain(views);
        if (chain.lefts.back().value() != expectedLastLeft(views)) {
            state.SkipWithError("the chain was solved wrong");
            break;
        }
    }
    state.counters["views"] = views;
}

void BM_ChangeOneGap(benchmark::State& state) {
    const int views = static_cast<int>(state.range(0));
    Chain chain(views);
    const layout::Constraint& gap = chain.gaps[chain.gaps.size() / 2];
    double value = 8;
    for (auto _ : state) {
        value = value == 8 ? 12 : 8;
        chain.solver.setConstant(gap, value);
        chain.solver.updateVariables();
        benchmark::DoNotOptimize(chain.lefts.back().value());
    }
    state.counters["views"] = views;
}

void BM_Change100Constants(benchmark::State& state) {
    const int views = static_cast<int>(state.range(0));
    Chain chain(views);
    double delta = 1;
    for (auto _ : state) {
        delta = -delta;
        for (int k = 0; k < 50; ++k) {
            const layout::Constraint& gap = chain.gaps[static_cast<std::size_t>(k) * chain.gaps.size() / 50];
            chain.solver.setConstant(gap, gap.constant() + delta);
            const layout::Constraint& minimum =
                chain.minimums[static_cast<std::size_t>(k) * chain.minimums.size() / 50];
            chain.solver.setConstant(minimum, minimum.constant() + delta);
        }
        chain.solver.updateVariables();
        benchmark::DoNotOptimize(chain.lefts.back().value());
    }
    state.counters["views"] = views;
}

}  // namespace

BENCHMARK(BM_BuildChain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeOneGap)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Change100Constants)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
