#include "core/Services.h"

#include "core/NotYet.h"
#include "engine/core/Log.h"

namespace {
// The game parts while they are not up: nothing to spawn, nowhere to show, nothing kept.
class AbsentEffects : public IEffects {
 public:
  void Spawn(const std::string&, Vector3, float) override {}
  // Callers must accept nullptr here, as with FrontLayer.
  Text* TakeNotice() override { return nullptr; }
  void ReleaseNotice(Text*) override {}
};
class AbsentLayers : public IScreenLayers {
 public:
  Transform* FrontLayer() override { return nullptr; }
};
class AbsentVolumes : public IVolumeStore {
 public:
  // No value, rather than 0, so the caller can tell a volume not stored from a silent one.
  std::optional<int> Read(const std::string&) override { return std::nullopt; }
  void Write(const std::string& key, int) override {
    Log::Warning("the volume " + key + " is not kept: no save database");
  }
};
class AbsentRules : public IRunRules {
 public:
  int CardPercent() override { return 0; }
  bool SkillInEffect(int) override { return false; }
  BigInteger SkillAtk(int) override { return BigInteger(0); }
  std::optional<BigInteger> EnemyHp() override { return std::nullopt; }
  void ResetCharactors() override {}
  void ResetSkills() override {}
};
class AbsentEvents : public IRunEvents {
 public:
  void ComboChanged() override {}
  void FloorScore(int) override {}
  void TenseiScore(int) override {}
};

AbsentEffects g_effects;
AbsentLayers g_layers;
AbsentVolumes g_volumes;
AbsentRules g_rules;
AbsentEvents g_events;

// The three stage pointers are not set and stay nullptr, so their users must test them.
Services Fresh() {
  Services s;
  s.adverts = &NotYet::Adverts();
  s.review = &NotYet::Review();
  s.sharing = &NotYet::Sharing();
  s.links = &NotYet::Links();
  s.take_over = &NotYet::TakeOver();
  s.card_get = &NotYet::CardGet();
  s.offers = &NotYet::Offers();
  s.ad_consent = &NotYet::AdConsent();
  s.effects = &g_effects;
  s.layers = &g_layers;
  s.volumes = &g_volumes;
  s.rules = &g_rules;
  s.events = &g_events;
  return s;
}

Services g_services = Fresh();
}  // namespace

Services& Services::Get() { return g_services; }

// Assigns in place: references from Get stay valid, but interface pointers copied out earlier
// still lead to the old implementations.
void Services::Reset() { g_services = Fresh(); }
