#pragma once

// The banner of a send: "sending" for two seconds, "sent" for one, then gone.
namespace SendingBanner {

inline constexpr int IntervalMs = 1000;

enum class Step { Keep, SaySent, Hide };

// What the banner does once the given number of ticks have run.
Step afterTick(int ticksRun);

}
