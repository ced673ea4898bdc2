#pragma once
// The platform's social sign-in as the game sees it: whether the local user is signed in, the
// user's id and name, the service's name for the sign-in label, and a sign-in that answers once,
// on the main thread during a later frame.
//
// The desktop has no such service: the engine's stand-in takes the user from the settings
// "socialUserId" and "socialUserName" and names itself by "socialServiceName". Its sign-in
// answers after a short real-time delay (so a waiting indicator is seen), with success when both
// the id and the name are set, failure otherwise. A real service replaces it through Install.

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Engine;

class SocialService {
 public:
  virtual ~SocialService() = default;
  virtual bool IsSignedIn() const = 0;
  virtual std::string UserId() const = 0;
  virtual std::string UserName() const = 0;
  virtual std::string ServiceName() const = 0;
  virtual void SignIn(std::function<void(bool success)> done) = 0;

  // The engine's service: the settings' stand-in unless another was installed.
  static SocialService& Of(Engine& engine);
  static void Install(Engine& engine, std::unique_ptr<SocialService> service);
};

// The stand-in, exposed for tests and tools.
class SettingsSocialService : public SocialService {
 public:
  static constexpr double kAnswerDelaySeconds = 1.2;

  explicit SettingsSocialService(Engine& engine);
  ~SettingsSocialService() override;
  bool IsSignedIn() const override { return signedIn_; }
  std::string UserId() const override;
  std::string UserName() const override;
  std::string ServiceName() const override;
  void SignIn(std::function<void(bool success)> done) override;

 private:
  void Poll();
  Engine& engine_;
  int hook_ = 0;
  bool signedIn_ = false;
  struct Pending {
    double due;
    std::function<void(bool)> done;
  };
  std::vector<Pending> pending_;
};

}  // namespace engine
