/*
 * Hands out an engine's ad, purchase, analytics and link services. All four live in one
 * PlatformServices object held by the engine, and each is created on first request from the
 * engine's settings or log.
 */
#include "engine/platform_services.h"

#include "engine/engine.h"

namespace engine {

PlatformServices& Services(Engine& engine) {
  return engine.Globals<PlatformServices>();
}

AdService& Ads(Engine& engine) {
  auto& s = Services(engine);
  // A service already in place is kept, so a different implementation must be installed before the
  // first request.
  if (!s.ads) s.ads = std::make_unique<LocalAdService>(engine.settings());
  return *s.ads;
}

PurchaseService& Purchases(Engine& engine) {
  auto& s = Services(engine);
  if (!s.purchases)
    s.purchases = std::make_unique<SandboxPurchaseService>(engine, engine.settings());
  return *s.purchases;
}

AnalyticsService& Analytics(Engine& engine) {
  auto& s = Services(engine);
  if (!s.analytics)
    s.analytics = std::make_unique<JsonLinesAnalytics>(engine.settings().GetString("analyticsFile"),
                                                       engine.log());
  return *s.analytics;
}

LinkOpener& Links(Engine& engine) {
  auto& s = Services(engine);
  // launchLinks is passed on only here, when the opener is created.
  if (!s.links) s.links = std::make_unique<LinkOpener>(engine.log(), s.launchLinks);
  return *s.links;
}

}  // namespace engine
