#pragma once
// Seams to the services that the fight and its screens call but that live elsewhere: the covered
// change of screen, the leaderboard requests, the count of game overs between ads, the restore of
// bought products and the platform's social sign-in. Each is a named hook kept per engine; the
// service binds its hook when it is created and clears it when it goes. Callers use the functions
// below, which say what happens while a hook is unbound.

#include <functional>
#include <string>

namespace game {

struct ServiceSeams {
  // Changes to screen `sceneNo` behind the fading cover.
  std::function<void(int sceneNo)> loadScene;
  // Opens the store popup. While unbound the menus hide the store's button.
  std::function<void()> openStorePopup;
  // Posts a finished run's score to the leaderboard.
  std::function<void(int score)> sendNewScore;
  // Posts the best score made while signed out and clears it once the server has taken it.
  std::function<void()> postPendingScore;
  // Signs the player in with the game's server.
  std::function<void()> authenticate;
  // Counts a game over towards the next plain video.
  std::function<void()> adGameover;
  // Asks the store to give back the products bought on this account before.
  std::function<void()> restorePurchases;
  // The platform's social service: is the local user signed in, the user's id, and a sign-in
  // that answers once with success or failure.
  std::function<bool()> socialIsSignedIn;
  std::function<std::string()> socialUserId;
  std::function<void(std::function<void(bool)>)> socialSignIn;
  std::function<std::string()> socialUserName;
  // HttpManager.GetStartupData with SetupManager.OnPlayerData as its answer: the player data a
  // screen asks for before its first frame when the player has a social id.
  std::function<void()> requestPlayerData;
};

// The hooks of the running engine.
ServiceSeams& Seams();

// Changes to scene number `sceneNo`. Unbound: sets the time scale to 1, saves the soul total
// and loads list position sceneNo + 1 at the end of the frame, without the cover.
void RequestSceneLoad(int sceneNo);
// Whether a store popup can be opened, and opening it. Unbound: false, and nothing opens.
bool StoreAvailable();
void OpenStorePopup();
// Unbound: nothing is sent; the run has stored its results locally already.
void RequestScorePost(int score);
// The sign-in's step for a best score made while signed out (SetupManager::S().tempHighScore):
// when it is above 0 it is posted, and it is cleared only once the post has succeeded, so a
// failed request keeps it for the next sign-in. Unbound: nothing is sent and it stays.
void PostPendingScore();
// Unbound: nothing is sent.
void RequestAuthentication();
// The signed-in player enters the leaderboards: the social id is stored when it changed, a best
// score kept while signed out is posted under it, the player is authenticated and the
// leaderboards screen is loaded. Every screen's rankings button ends here.
void EnterLeaderboards();
// Unbound: the game over is not counted.
void CountGameOverForAds();
// Unbound: nothing is restored.
void RequestPurchaseRestore();
// The social service. Unbound, the engine's service answers (on the desktop its stand-in from
// the settings, whose sign-in answers after a short wait and fails without a user name).
bool SocialIsSignedIn();
std::string SocialUserId();
void SocialSignIn(std::function<void(bool)> done);
// The signed-in user's name on the social service.
std::string SocialUserName();
// The service's name as the sign-in label shows it.
std::string SocialServiceName();
// Opens a web link outside the game (the engine's link opener: the desktop's browser in a
// window, a log line headless).
void OpenLink(const std::string& url);
// Unbound: nothing is asked; the screens keep the profile they have.
void RequestPlayerData();

}  // namespace game
