#pragma once
// Ad pacing settings: the delays (in seconds) and retry count the ad layer loads and reloads by.
// Carried inside the remote configuration; construction gives the defaults.

namespace Quorbel {

struct AdsFrequencyDef {
    int DelayLoadBanner = 5;  // before the first banner request; 0 requests at once
    int DelayLoadRV = 5;      // before the first rewarded-video request
    int DelayLoadInt = 30;    // before the first interstitial request
    int Interstitial = 90;    // after an interstitial closed, before the next request (minimum spacing)
    int RetryTime = 10;       // before reloading a failed load while short retries remain
    int WaitingTime = 10;     // before reloading once the short retries are used up
    int NumOfRetry = 3;       // number of short retries

    template <class V>
    void VisitFields(V& v) {
        v("DelayLoadBanner", DelayLoadBanner);
        v("DelayLoadRV", DelayLoadRV);
        v("DelayLoadInt", DelayLoadInt);
        v("Interstitial", Interstitial);
        v("RetryTime", RetryTime);
        v("WaitingTime", WaitingTime);
        v("NumOfRetry", NumOfRetry);
    }
};

}  // namespace Quorbel
