#pragma once
// The store edition a build is made for: 0 Google Play, 1 ONE store, 2 the Apple App Store.
// Chosen when the app is configured (PW_MARKET) and fixed for the whole run.

namespace pennywhim {

#ifndef PW_MARKET
#define PW_MARKET 0
#endif

inline constexpr int kMarketGooglePlay = 0;
inline constexpr int kMarketOneStore = 1;
inline constexpr int kMarketAppStore = 2;

inline constexpr int kMarket = PW_MARKET;

}  // namespace pennywhim
