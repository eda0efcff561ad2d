#pragma once

// Side-by-side timing on a busy machine: every contender runs once per round,
// the order rotating from round to round, so that load from elsewhere falls
// on all of them alike; each one's minimum and median over the rounds are
// what count, never a single sample.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace benchsupport {

struct Stats {
    double min = 0;
    double median = 0;
};

// The minimum and median of a set of samples (zeros when there are none).
inline Stats StatsOf(std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    if (t.empty())
        return {};
    const size_t m = t.size() / 2;
    return {t.front(), t.size() % 2 ? t[m] : (t[m - 1] + t[m]) / 2};
}

class Interleaved {
public:
    // fn runs the contender once and returns the time that counts, in
    // seconds (a negative value marks a failed run).
    void Add(const std::string& name, std::function<double()> fn) { contenders_.push_back({name, std::move(fn), {}}); }

    // false when any run failed.
    bool Run(int rounds)
    {
        bool ok = true;
        const size_t n = contenders_.size();
        for (int round = 0; round < rounds; ++round)
            for (size_t k = 0; k < n; ++k) {
                Contender& c = contenders_[(k + static_cast<size_t>(round)) % n];
                const double t = c.fn();
                if (t < 0 && ok)
                    std::printf("  %s: a run failed\n", c.name.c_str());
                ok &= t >= 0;
                c.times.push_back(t);
            }
        return ok;
    }

    Stats Of(const std::string& name) const
    {
        for (const Contender& c : contenders_)
            if (c.name == name)
                return StatsOf(c.times);
        return {};
    }

    // One line per contender: min and median in unit (scale per second).
    void Print(const char* unit, double scale) const
    {
        for (const Contender& c : contenders_) {
            const Stats s = Of(c.name);
            std::printf("  %-30s min %8.3f %s  median %8.3f %s\n", c.name.c_str(), s.min * scale, unit,
                        s.median * scale, unit);
        }
    }

    // The speed of one against another: its time over ours, of the minimums
    // and of the medians (above 1: faster).
    void PrintRatio(const std::string& name, const std::string& against) const
    {
        const Stats a = Of(name), b = Of(against);
        if (a.min > 0 && a.median > 0)
            std::printf("  speed of %s against %s: min %.3f  median %.3f\n", name.c_str(), against.c_str(),
                        b.min / a.min, b.median / a.median);
    }

    // The same speed taken round by round (the two ran next to each other in
    // every round, so slow drifts of the machine's load cancel): the median
    // and the best of the per-round ratios.
    void PrintPairedRatio(const std::string& name, const std::string& against) const
    {
        const Contender* a = Find(name);
        const Contender* b = Find(against);
        if (a == nullptr || b == nullptr || a->times.size() != b->times.size() || a->times.empty())
            return;
        std::vector<double> r;
        for (size_t i = 0; i < a->times.size(); ++i)
            if (a->times[i] > 0)
                r.push_back(b->times[i] / a->times[i]);
        if (r.empty())
            return;
        std::printf("  speed of %s against %s, round by round: median %.3f  best %.3f\n", name.c_str(), against.c_str(),
                    StatsOf(r).median, *std::max_element(r.begin(), r.end()));
    }

private:
    struct Contender {
        std::string name;
        std::function<double()> fn;
        std::vector<double> times;
    };
    const Contender* Find(const std::string& name) const
    {
        for (const Contender& c : contenders_)
            if (c.name == name)
                return &c;
        return nullptr;
    }

    std::vector<Contender> contenders_;
};

} // namespace benchsupport
