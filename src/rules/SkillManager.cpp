/*
 * Holds the skill levels and strengths in memory, writes level changes through to the save, and
 * turns a skill press into delayed calls on the stage. Awake fetches the stage, lets it register
 * buttons and rows, then builds the records and refreshes those views. Whether a skill is in
 * effect is asked of its button, not stored here; OnUseSkill arms the knife timer and StepKnives
 * runs it while that button reports an effect. Stage, buttons, rows and database may each be
 * absent, and the steps that need them are then skipped.
 */
#include "rules/SkillManager.h"

#include <ctime>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/core/GameObject.h"
#include "core/Services.h"
#include "engine/core/Log.h"
#include "engine/render/Resources.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"
#include "save/SqliteException.h"

namespace {
struct SkillRecord {
  const char* title;
  const char* note;
  const char* icon;
  int unlock;
};
// The position in this table is the skill number, which Init also uses as the database key, so the
// order must not change.
const SkillRecord RECORDS[SkillManager::SKILL_MAX] = {
    {"天輪破陣", "タップでダメージ(3倍/3%)", "kirisd_16_0", 1},
    {"ヘブン\nレーザー", "単発ダメージ", "kirisd_16_1", 10},
    {"クロノ\nロック", "10秒間継続ダメージ", "kirisd_16_2", 30},
    {"紅焔連舞", "30秒間仲間の攻撃力アップ", "kirisd_16_3", 50},
    {"疾風迅翼", "45秒間仲間の攻撃速度アップ", "kirisd_16_4", 100},
    {"福運招来", "60秒間仲間の会心率アップ", "kirisd_16_5", 150},
    {"ゴールド\nラッシュ", "75秒間コイン増加量アップ", "kirisd_16_6", 200},
    {"千刃\n無尽斬", "90秒間タップ&ヘブレの攻撃力アップ", "kirisd_16_7", 250},
};

// What skills 2..7 show when fired: a voice at once, then effects and a sound 0.9 s later.
struct ShowEffect {
  // Null marks an unused slot, which OnUseSkill skips.
  const char* entry;
  Vector3 pos;
  float lifetime;
  // All zero leaves the effect's rotation as the stage delivered it.
  Vector3 euler;
};
struct BuffShow {
  const char* voice;
  ShowEffect effects[2];
  const char* se;
};
constexpr float BUFF_DELAY = 0.9f;
// Indexed by skill − 2, so skill 2 comes first and skill 7 last.
const BuffShow BUFF_SHOWS[6] = {
    {"voice_kesti", {{"timeMagicStop", {-1.4f, 0, 0}, 10, {}}, {}}, "se_kesti"},
    {"voice_orva", {{"_2D_Buff_01", {1.5f, 0, 0}, 3, {}}, {}}, "se_orva"},
    {"voice_pelu", {{"_2D_BoostSpeed_01", {1.5f, 0, 0}, 5, {}}, {"Heal6", {1.5f, -3, 0}, 3, {}}}, "se_pelu"},
    {"voice_muno", {{"_2D_Recovery_01", {1.5f, 0, 0}, 3, {}}, {}}, "se_muno"},
    {"voice_riska", {{"_2D_Buff_03", {1.5f, -2.5f, 0}, 3, {}}, {"Coin_01", {1.5f, 2, 0}, 2, {}}}, "se_riska"},
    {"voice_senna",
     {{"_2D_BoostAttack_01", {0, 0, 0}, 5, {}}, {"_2D_Charge_03", {0, 0, 0}, 5, {-45, 0, 0}}},
     "se_senna"},
};

// Serves as the default, the lower bound and the reset value of a level; 0 means not bought.
int FirstLevel(int skill) { return skill == SkillManager::SKILL_TAP ? 1 : 0; }
}  // namespace

int SkillManager::GetMaxLevel(int skill) { return skill == SKILL_PELU || skill == SKILL_MUNO ? 1500 : 10000; }

void SkillManager::SetButton(int index, SkillButtonView* button) {
  if (index >= 0 && index < BUTTON_MAX) button_list[index] = button;
}

void SkillManager::SetRow(int skill, SkillRowView* row) {
  if (skill >= 0 && skill < SKILL_MAX) script_skill_list[skill] = row;
}

// Attach has to run before Init, because Init enables buttons and initialises rows through the
// pointers registered by then.
void SkillManager::Awake() {
  stage = Services::Get().skill_stage;
  if (stage) stage->Attach(*this);
  Init();
  KeepIfSingle();
}

// Can be run again: the list is rebuilt from the save, which invalidates pointers earlier returned
// by Find.
void SkillManager::Init() {
  skill_list.clear();
  auto* db = DataBaseManager::Instance();
  std::vector<SpritePtr> icons = Resources::LoadAllSprites(ICON_SHEET);
  for (int s = 0; s < SKILL_MAX; ++s) {
    int level = FirstLevel(s);
    if (db) {
      try {
        // The level is assigned only when the read succeeds, so a failed read keeps the first
        // level and the loop goes on with the next skill.
        level = db->GetSkill(s);
      } catch (const SqliteException& e) {
        Log::Error("SkillManager: the level of skill " + std::to_string(s) + " could not be read: " + e.what());
      }
    }
    // A damaged level never leaves the tap skill without damage, nor a skill below "not bought".
    level = std::max(level, FirstLevel(s));
    // Stays null when no sprite in the sheet has the recorded name.
    SpritePtr icon;
    for (const SpritePtr& p : icons)
      if (p && p->name == RECORDS[s].icon) icon = p;
    skill_list.emplace_back(s, level, RECORDS[s].title, RECORDS[s].note, icon, RECORDS[s].unlock);
    // Skill s sits at button s − 1 since the tap skill has no button. The record is already in the
    // list here, so the button can be started against it.
    if (s > 0 && level > 0) SetButtonEnable(s - 1);
  }
  // Rows start only after the list is complete, so a row that looks up any skill finds its record.
  for (SkillRowView* row : script_skill_list)
    if (row) row->Init();
  Unlock();
  CalcAllLevel();
}

// Returns null for a number out of range and also before Init has filled the list; the getters
// below turn that into 0, an empty string or a null sprite.
const SkillData* SkillManager::Find(int skill) const {
  return skill >= 0 && skill < static_cast<int>(skill_list.size()) ? &skill_list[skill] : nullptr;
}
SkillData* SkillManager::Find(int skill) {
  return skill >= 0 && skill < static_cast<int>(skill_list.size()) ? &skill_list[skill] : nullptr;
}

int SkillManager::GetLevel(int skill) const {
  const SkillData* d = Find(skill);
  return d ? d->GetLevel() : 0;
}
BigInteger SkillManager::GetAtk(int skill) const {
  const SkillData* d = Find(skill);
  return d ? d->GetAtk() : BigInteger(0);
}
BigInteger SkillManager::GetNotTenseiAtk(int skill) const {
  const SkillData* d = Find(skill);
  return d ? d->GetNotTenseiAtk() : BigInteger(0);
}
std::string SkillManager::GetTitle(int skill) const {
  const SkillData* d = Find(skill);
  return d ? d->GetTitle() : "";
}
std::string SkillManager::GetNote(int skill) const {
  const SkillData* d = Find(skill);
  return d ? d->GetNote() : "";
}
SpritePtr SkillManager::GetSprite(int skill) const {
  const SkillData* d = Find(skill);
  return d ? d->GetSprite() : nullptr;
}
int SkillManager::GetUnlock(int skill) const {
  const SkillData* d = Find(skill);
  return d ? d->GetUnlock() : 0;
}

// The new strength uses the tensei count of this moment, the old one is the cached value, so
// UpdateAtkAll must have followed any tensei change. Skill 1 going from level 0 to 1 gives 10100
// rather than 100, because an unbought skill has strength 0.
BigInteger SkillManager::GetAtkPlus(int skill, int levels) const {
  const SkillData* d = Find(skill);
  if (!d) return BigInteger(0);
  const DataManager* dm = DataManager::Current();
  int tensei = dm ? dm->GetTensei() : 0;
  return SkillData::CalcAtk(skill, d->GetLevel() + levels, tensei) - d->GetAtk();
}

// Updates the record and the save only. The level total and the rows stay as they were until
// UpdateScriptSkill runs, and GetMaxLevel is not applied, so the cap is the caller's concern.
void SkillManager::AddLevel(int skill, int levels) {
  SkillData* d = Find(skill);
  if (!d) return;
  d->SetLevel(d->GetLevel() + levels);
  if (auto* db = DataBaseManager::Instance()) db->SetSkill(skill, d->GetLevel());
}

// The tap skill gives false, as it has no button and no effect time.
bool SkillManager::GetSkill(int skill) const {
  if (skill < 1 || skill > BUTTON_MAX) return false;
  SkillButtonView* b = button_list[skill - 1];
  return b && b->GetSkill();
}

bool SkillManager::GetUse() const {
  for (SkillButtonView* b : button_list)
    if (b && (b->GetSkill() || b->GetCool())) return true;
  return false;
}

void SkillManager::SetButtonEnable(int index) {
  if (index >= 0 && index < BUTTON_MAX && button_list[index]) button_list[index]->Init(true);
}

void SkillManager::Unlock() {
  for (int s = 1; s < SKILL_MAX; ++s)
    if (script_skill_list[s]) script_skill_list[s]->Unlock();
}

// Brings rows, level total and tap text in line with the records after levels have changed.
void SkillManager::UpdateScriptSkill() {
  for (SkillRowView* row : script_skill_list)
    if (row) row->UpdateData();
  CalcAllLevel();
  if (stage) stage->RedrawTap();
}

// The sum is cached for GetAllLevel, so this must run after every level change.
int SkillManager::CalcAllLevel() {
  all_level = 0;
  for (const SkillData& d : skill_list) all_level += d.GetLevel();
  return all_level;
}

void SkillManager::UpdateAtkAll() {
  for (SkillData& d : skill_list) d.UpdateAtk();
}

// Callbacks capture this manager, while the stage that runs them may outlive it. The weak token
// lets a late callback notice that the manager is gone and do nothing. Without a stage the
// callback is dropped, not run at once.
void SkillManager::After(float delay, std::function<void()> fn, bool ignore_time_scale) {
  if (!stage) return;
  std::weak_ptr<void> alive = token();
  stage->After(
      delay,
      [alive, fn = std::move(fn)] {
        if (!alive.expired()) fn();
      },
      ignore_time_scale);
}

void SkillManager::Effect(const std::string& entry, Vector3 pos, float lifetime, Vector3 euler) {
  if (!stage) return;
  GameObject* obj = stage->TakeEffect(entry, pos, lifetime);
  if (obj && !(euler == Vector3{})) obj->transform()->SetLocalEulerAngles(euler);
}

void SkillManager::Se(const std::string& name) {
  if (stage) stage->PlaySe(name);
}

void SkillManager::OnUseSkill(int skill) {
  // A cut-in still on screen makes way for the new one.
  if (GameObject* old = cutin.get(); old && old->activeInHierarchy()) {
    // The old cut-in is only moved up out of the way, keeping x and z; it is not released here.
    Vector3 p = old->transform()->localPosition();
    old->transform()->SetLocalPosition({p.x, 2000, p.z});
  }
  // Remembered so that the next press can find it; without a stage the reference is emptied.
  cutin = stage ? Ref<GameObject>(stage->TakeCutin(skill)) : Ref<GameObject>();
  Se("se_cutin");

  auto voice = [this](const char* name) {
    if (stage) stage->PlayVoice(name);
  };
  switch (skill) {
    case SKILL_TAVI: {
      voice("voice_tavi");
      Effect("thander_lv5", {0, 0, 0}, 5, {0, 0, -90});
      After(1.0f, [this] { Se("se_heavenlaser"); });
      After(1.2f, [this] { Se("se_heavenlaser2"); });
      // The strength is taken now: skills that end before the beam lands still count.
      BigInteger damage = GetAtk(SKILL_TAVI) * GetAtk(SKILL_TAP) / 100;
      // Skill 1's strength is a percentage of the tap strength, skill 7's a bonus in
      // ten-thousandths. With tap 1000, skill 1 at 10100 and skill 7 at 11000: 10100 × 1000 / 100
      // = 101000, plus 101000 × 11000 / 10000 = 111100, gives 212100.
      if (GetSkill(SKILL_SENNA)) damage += damage * GetAtk(SKILL_SENNA) / 10000;
      // The hit is timed in real seconds, whereas the two sounds above follow game time.
      After(
          1.3f,
          [this, damage] {
            if (stage) stage->DamageEnemy(damage, {-0.3f, 0}, true, true, 150, false);
          },
          true);
      break;
    }
    case SKILL_KESTI:
    case SKILL_ORVA:
    case SKILL_PELU:
    case SKILL_MUNO:
    case SKILL_RISKA:
    case SKILL_SENNA: {
      // The delayed callback keeps this reference, which stays valid because the table has static
      // storage.
      const BuffShow& show = BUFF_SHOWS[skill - SKILL_KESTI];
      voice(show.voice);
      // The effects and their sound come in as the cut-in passes.
      After(BUFF_DELAY, [this, &show] {
        for (const ShowEffect& e : show.effects)
          if (e.entry) Effect(e.entry, e.pos, e.lifetime, e.euler);
        Se(show.se);
      });
      // Each press restarts the volley: the first knife leaves slot 0 after KNIFE_FIRST seconds,
      // whatever the previous volley left behind.
      if (skill == SKILL_KESTI) {
        knife_count = 0;
        kesti_time = KNIFE_FIRST;
      }
      break;
    }
    default:
      break;  // the cut-in alone
  }
}

// Throws at most one knife per call, however large dt is. Outside the effect the timer stands
// still.
void SkillManager::StepKnives(float dt) {
  if (!GetSkill(SKILL_KESTI)) return;
  kesti_time -= dt;
  if (kesti_time > 0) return;
  // The timer is set anew, not increased, so the overshoot is dropped: with 0.016 s frames a knife
  // leaves every 13 frames, or 0.208 s.
  kesti_time = KNIFE_INTERVAL;
  // Slots run 0, 1, 2, 3 and then 0 again.
  if (stage) stage->TakeKnife(knife_count % 4);
  knife_count += 1;
}

// Records and save are reset before the views, so rows and buttons that read a level see the new
// one. Strengths are recomputed with the tensei count current at this moment; if it changes later,
// UpdateAtkAll is needed. Stored cool-downs are not touched here; SkillButtonReset handles those.
void SkillManager::SkillReset() {
  auto* db = DataBaseManager::Instance();
  for (SkillData& d : skill_list) {
    d.SetLevel(FirstLevel(d.GetSkill()));
    if (db) db->SetSkill(d.GetSkill(), d.GetLevel());
  }
  for (SkillRowView* row : script_skill_list)
    if (row) row->Init();
  for (SkillButtonView* b : button_list)
    if (b) b->Init(false);
  CalcAllLevel();
}

void SkillManager::SkillButtonReset() {
  for (SkillButtonView* b : button_list)
    if (b) b->SkillReset();
}

SkillManager::Clock::time_point SkillManager::SaveCoolTime(int skill, Clock::time_point now, int effect_seconds,
                                                           int cool_seconds) {
  // One operand is widened first so that the sum of the two durations cannot overflow an int. An
  // effect of 10 and a cool-down of 600 give now + 610 s.
  Clock::time_point t = now + std::chrono::seconds(static_cast<long long>(effect_seconds) + cool_seconds);
  if (auto* db = DataBaseManager::Instance()) db->SetCoolTime(skill, t);
  return t;
}

void SkillManager::ClearCoolTime(int skill) {
  // The earliest moment the clock holds: always in the past.
  if (auto* db = DataBaseManager::Instance()) db->SetCoolTime(skill, Clock::time_point::min());
}

// Every failure, whether no database, a read error or unreadable text, yields the earliest moment,
// so a damaged entry cannot lock a skill.
SkillManager::Clock::time_point SkillManager::LoadCoolTime(int skill) {
  auto* db = DataBaseManager::Instance();
  if (!db) return Clock::time_point::min();
  std::string text;
  try {
    text = db->GetCoolTime(skill);
  } catch (const SqliteException& e) {
    Log::Error("SkillManager: the cool-down of skill " + std::to_string(skill) + " could not be read: " + e.what());
    return Clock::time_point::min();
  }
  auto t = ParseDateTime(text);
  if (!t) {
    Log::Warning("SkillManager: unreadable cool-down \"" + text + "\" of skill " + std::to_string(skill) +
                 "; the skill is ready");
    return Clock::time_point::min();
  }
  return *t;
}

std::optional<SkillManager::Clock::time_point> SkillManager::ParseDateTime(const std::string& text) {
  int y, mo, d, h, mi, s;
  char tail;
  // The extra %c detects trailing text: a clean match converts exactly 6 fields, a leftover
  // character makes 7, and a short text gives fewer.
  if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return std::nullopt;
  // Day 31 passes for every month; mktime then normalises it, so April 31 becomes May 1. Second 60
  // is accepted and rolls over in the same way.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60)
    return std::nullopt;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // A negative value makes mktime work out itself whether daylight saving time applies.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  // The clock counts nanoseconds: moments centuries away are beyond it and stand for "long ago"/"far off".
  using std::chrono::seconds;
  // Both bounds are drawn in by one second, so from_time_t is reached only with values whose
  // conversion to clock ticks cannot overflow.
  const auto lo = std::chrono::duration_cast<seconds>(Clock::time_point::min().time_since_epoch()).count() + 1;
  const auto hi = std::chrono::duration_cast<seconds>(Clock::time_point::max().time_since_epoch()).count() - 1;
  // mktime returns −1 on failure, but −1 is also the second before the epoch, so year 1969 is let
  // through as a real result. For other years the year decides which end of the range is returned.
  if (t == static_cast<std::time_t>(-1) && y != 1969) return y < 1970 ? Clock::time_point::min() : Clock::time_point::max();
  if (static_cast<long long>(t) <= lo) return Clock::time_point::min();
  if (static_cast<long long>(t) >= hi) return Clock::time_point::max();
  return Clock::from_time_t(t);
}
