#pragma once
// The phone's services as this desktop build offers them: each behind its interface, created on
// first use from the settings, one set per engine. A real service replaces a stand-in by setting
// the member before the game first asks for it.

#include <memory>

#include "engine/ad_service.h"
#include "engine/analytics_service.h"
#include "engine/link_opener.h"
#include "engine/purchase_service.h"

namespace engine {

class Engine;

struct PlatformServices {
  std::unique_ptr<AdService> ads;
  std::unique_ptr<PurchaseService> purchases;
  std::unique_ptr<AnalyticsService> analytics;
  std::unique_ptr<LinkOpener> links;
  // Whether links start the desktop's handler (a window) or are only logged (headless).
  bool launchLinks = false;
};

// The engine's services, the stand-ins created on first use: ads from "adsReady", purchases
// from "purchaseProducts", analytics into "analyticsFile" (absent or empty: events are only
// logged; the executable turns a relative path into one inside the data folder).
PlatformServices& Services(Engine& engine);
AdService& Ads(Engine& engine);
PurchaseService& Purchases(Engine& engine);
AnalyticsService& Analytics(Engine& engine);
LinkOpener& Links(Engine& engine);

}  // namespace engine
