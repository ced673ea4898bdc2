/*
 * Opens the popup and decides, once per opening, whether the unavailable note shows.
 */
#include "store/shop_popup.h"

#include "store/shop_manager.h"

namespace game {

void ShopPopup::Open() {
  PopUp::Open();
  const ShopManager* shop = ShopManager::instance();
  if (auto* note = unavailableNote.get()) note->SetActive(!shop || !shop->uiInitialized);
}

}  // namespace game
