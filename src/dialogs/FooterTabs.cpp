/*
 * Runs the five footer tabs from tap to panel. Build wires the buttons; a tap goes through OnTab,
 * which closes what is open and calls the chosen tab's opener, and that fills the panel and lets
 * it grow from height zero. Whether a panel is open is read from its canvas group's alpha, while
 * tab_type remembers the chosen tab so that a second tap on it only closes. Character rows are
 * drawn lazily: UpdateChara draws those in view and marks the rest, and scrolling, LateUpdate or a
 * reader of the rows has the marked ones drawn later. The gacha and tensei dialogs are held in
 * Refs so that a new one can push out the old.
 */
#include "dialogs/FooterTabs.h"

#include <algorithm>
#include <string>
#include <typeinfo>

#include "core/AudioManager.h"
#include "core/ButtonExtension.h"
#include "core/CommonManager.h"
#include "core/GreyedNotice.h"
#include "core/ImageExtension.h"
#include "core/PoolItem.h"
#include "core/RarityMark.h"
#include "core/Services.h"
#include "rules/StageManager.h"
#include "core/TextExtension.h"
#include "core/TransformExtension.h"
#include "dialogs/ScriptChara.h"
#include "dialogs/ScriptGacha.h"
#include "dialogs/ScriptStatus.h"
#include "dialogs/ScriptOther.h"
#include "dialogs/ScriptTensei.h"
#include "dialogs/ScriptTreasure.h"
#include "dialogs/ScriptMovie.h"
#include "dialogs/TimeManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Templates.h"
#include "play/BossWarnings.h"
#include "play/EnemyField.h"
#include "rules/CharactorManager.h"
#include "rules/EnemyManager.h"
#include "rules/SkillManager.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"
#include "play/HeaderCounters.h"

namespace {
constexpr Color YELLOW{1, 0.92156863f, 0.015686275f, 1};
// Every panel resize writes this same width, so only the height is ever seen to change.
constexpr float PANEL_WIDTH = 1065;
// The tall panels reach up to the header; the banner's room is taken from their height.
constexpr float TALL_PANEL = 1490, TALL_VIEW = 1260, OTHER_SCROLL = 1300;

// Gives nullptr when the button, its child named "Text" or the Text component is missing, so
// callers test the result instead of the steps.
Text* TabLabel(const Ref<Button>& button) {
  if (!button) return nullptr;
  Transform* label = button->transform()->Find("Text");
  return label ? label->gameObject()->GetComponent<Text>() : nullptr;
}

// A footer button back at rest: white label, label and button at scale 1.
void ResetTab(const Ref<Button>& button) {
  if (!button) return;
  if (Text* label = TabLabel(button)) {
    label->color = Color::white();
    DOScale(label->transform(), 1, 0.1f);
  }
  DOScale(button->transform(), 1, 0.1f);
}

// A time of zero or less sets the size at once. The openers use that to start a panel at height 0
// before the timed call that lets it grow.
void SizeTo(const Ref<RectTransform>& rt, float height, float time) {
  if (!rt) return;
  if (time <= 0) rt->SetSizeDelta({PANEL_WIDTH, height});
  else DOSizeDelta(rt.get(), {PANEL_WIDTH, height}, time);
}

// The exact comparison works because the code here writes alpha only as the literals 0 and 1,
// never a value in between.
bool Open(const Ref<CanvasGroup>& group) { return group && group->alpha == 1.0f; }
}  // namespace

// The table is static, so it is built on the first call and shared after that. Each key must match
// the property name in the layout, and a new widget field needs its own row here to be linked.
void FooterTabs::Bind(const nlohmann::json& p) {
  static const LinkTable<FooterTabs> links("FooterTabs", {
      // Footer tabs and their panels.
      {"footer_list", &FooterTabs::footer_list},
      {"canvas_group_skill", &FooterTabs::canvas_group_skill},
      {"canvas_group_chara", &FooterTabs::canvas_group_chara},
      {"canvas_group_gacha", &FooterTabs::canvas_group_gacha},
      {"canvas_group_tensei", &FooterTabs::canvas_group_tensei},
      {"canvas_group_other", &FooterTabs::canvas_group_other},
      {"content_chara", &FooterTabs::content_chara},
      {"content_other", &FooterTabs::content_other},
      {"image_other_scale_chara", &FooterTabs::image_other_scale_chara},
      {"image_other_scale_rare", &FooterTabs::image_other_scale_rare},
      {"image_other_scale_back", &FooterTabs::image_other_scale_back},
      {"text_other_scale_rare", &FooterTabs::text_other_scale_rare},
      {"text_other_scale_rare_mark", &FooterTabs::text_other_scale_rare_mark},
      {"text_other_scale_name", &FooterTabs::text_other_scale_name},
      {"button_other_scale_close", &FooterTabs::button_other_scale_close},
      {"button_other_scale_twitter", &FooterTabs::button_other_scale_twitter},
      {"scroll_skill", &FooterTabs::scroll_skill},
      {"view_skill", &FooterTabs::view_skill},
      {"scroll_chara", &FooterTabs::scroll_chara},
      {"view_chara", &FooterTabs::view_chara},
      {"image_gacha", &FooterTabs::image_gacha},
      {"image_tensei", &FooterTabs::image_tensei},
      {"image_other", &FooterTabs::image_other},
      {"text_skill_updown", &FooterTabs::text_skill_updown},
      {"text_chara_updown", &FooterTabs::text_chara_updown},
      {"text_gacha_dia", &FooterTabs::text_gacha_dia},
      {"text_gacha_count", &FooterTabs::text_gacha_count},
      {"text_tensei", &FooterTabs::text_tensei},
      {"text_tensei_tap", &FooterTabs::text_tensei_tap},
      {"text_other_count", &FooterTabs::text_other_count},
      {"text_other_all_count", &FooterTabs::text_other_all_count},
      {"text_other_total", &FooterTabs::text_other_total},
      {"text_other_coin", &FooterTabs::text_other_coin},
      {"button_gacha", &FooterTabs::button_gacha},
      {"button_tensei", &FooterTabs::button_tensei},
      {"button_chara_all_level_up", &FooterTabs::button_chara_all_level_up},
      {"image_other_scale", &FooterTabs::image_other_scale},
  });
  links.Bind(*this, p);
}

void FooterTabs::Awake() {
  // A duplicate instance stops here, before it can register itself as the play screen's footer.
  if (!KeepIfSingle()) return;
  play = Ref<PlayManager>(GetComponent<PlayManager>());
  // PlayManager must sit on this same object. Without it the Ref stays empty, and the methods that
  // ask Play() first return without doing anything.
  if (PlayManager* pm = Play()) pm->SetFooter(this);
  else Log::Error("FooterTabs: no play screen on " + gameObject()->name);
}

void FooterTabs::Build() {
  // Meant to run once: a second Build would add every listener again, and one tap on an arrow
  // would then toggle its list twice and leave it as it was.
  WireFooter();
  DOScaleY(image_other_scale_chara->transform(), 0.99f, 1)->SetLoops(-1, LoopType::Yoyo);
  UpdateOther(true);
  UpdateChara(true);
}

bool FooterTabs::PanelOpen(const Ref<CanvasGroup>& group) const { return group && group->alpha == 1.0f; }

void FooterTabs::Update() {
  // update_rest starts at 0, so the first frame with time passed refreshes right away; after that
  // it is reset to UPDATE_TIME. The countdown runs on with all panels closed, so a panel's first
  // refresh may come anywhere from 0 to 3 seconds after it opens. Tensei and cards have no branch
  // here and are refreshed by their own events.
  update_rest -= Time::deltaTime;
  if (update_rest >= 0) return;
  if (PanelOpen(canvas_group_skill)) {
    if (SkillManager* sm = SkillManager::Current()) sm->UpdateScriptSkill();
  } else if (PanelOpen(canvas_group_chara)) {
    UpdateChara(false);
  } else if (PanelOpen(canvas_group_gacha)) {
    UpdateGacha();
  }
  update_rest = UPDATE_TIME;
}

void FooterTabs::WireFooter() {
  // The listeners hold a Ref and test it before use, because a button or a scroll view may call
  // them after this component is gone.
  Ref<FooterTabs> self(this);
  // The index in footer_list is the tab number passed to OnTab, so the layout must list the
  // buttons in the order of the TAB_ constants, skills first and cards last.
  for (int i = 0; i < static_cast<int>(footer_list.size()); ++i)
    footer_list[i]->onClick.AddListener([self, i] {
      if (self) self->OnTab(i);
    });
  // The arrow buttons carry the arrow texts.
  auto arrow = [&](const Ref<Text>& text, bool skill) {
    // The text is the linked widget, so its button is looked up among the parents; if there is
    // none the arrow is simply not wired.
    Button* b = text->gameObject()->GetComponentInParent<Button>();
    if (b) b->onClick.AddListener([self, skill] {
      if (!self) return;
      if (skill) self->OnSkillUpDown(true);
      else self->OnCharaUpDown(true);
    });
  };
  arrow(text_skill_updown, true);
  arrow(text_chara_updown, false);
  // The character list draws the marked rows that its scrolling, resizing or a new row brings into view
  // (the scroll view tells of each change in the frame it happens, before the frame is drawn).
  if (scroll_chara)
    if (auto* scroll = scroll_chara->gameObject()->GetComponent<ScrollRect>())
      scroll->onValueChanged.AddListener([self](Vector2) {
        if (self) self->RedrawStaleRows();
      });
  Ref<Button> b = button_chara_all_level_up;
  b->onClick.AddListener([self, b] {
    if (self && b) self->OnCharaAllLevelUp(b.get());
  });
  button_gacha->onClick.AddListener([self] {
    if (self) self->OnGachaStart();
  });
  button_tensei->onClick.AddListener([self] {
    if (self) self->OnTenseiReady();
  });
  button_other_scale_close->onClick.AddListener([self] {
    if (self) self->OnOtherScaleClose();
  });
  button_other_scale_twitter->onClick.AddListener([self] {
    if (self) self->OnOtherScaleTwitter();
  });
  // Greyed out, the two buttons say what they wait for.
  button_gacha->gameObject()->AddComponent<GreyedNotice>()->reason = [] {
    const int dia = DataManager::Current() ? DataManager::Current()->GetDia() : 0;
    // Passes both the price and the dia held, read at the time of the call, so the notice follows
    // the current balance.
    return GreyedNotice::DiaNeeded("ガチャ", USE_GACHA_DIA, dia);
  };
  button_tensei->gameObject()->AddComponent<GreyedNotice>()->reason = [] {
    const int floor = DataManager::Current() ? DataManager::Current()->GetFloor() : 1;
    // Matches the test in UpdateTensei, which opens the button above floor 500. On floor 480 the
    // notice says 21 floors are left; max keeps the number from falling below 1.
    return std::string("転生できるのは501階からです（あと") + std::to_string(std::max(1, 501 - floor)) + "階）";
  };
}

void FooterTabs::OnTab(int tab) {
  // Must be read before CloseTabAll, which sets tab_type back to TAB_NONE; otherwise a second tap
  // on the open tab would open it again instead of closing it.
  const int was_open = tab_type;
  CloseTabAll();
  // An index out of range still closes the open panel. Returning here also keeps TAB_NONE from
  // matching was_open below and indexing the list with -1.
  if (tab < 0 || tab >= static_cast<int>(footer_list.size())) return;
  const Ref<Button>& button = footer_list[static_cast<std::size_t>(tab)];
  if (tab == was_open) {
    ResetTab(button);
    AudioManager::Se("se_close");
    if (TimeManager* tm = TimeManager::Current()) tm->ShowAd();
    return;
  }
  switch (tab) {
    case TAB_SKILL: OnSkill(); break;
    case TAB_CHARA: OnChara(); break;
    case TAB_GACHA: OnGacha(); break;
    case TAB_TENSEI: OnTensei(); break;
    case TAB_OTHER: OnOther(); break;
  }
  // Set only after CloseTabAll and the opener have run, so it names the panel now showing.
  tab_type = tab;
  if (Text* label = TabLabel(button)) {
    label->color = YELLOW;
    DOScale(label->transform(), 1.3f, 0.1f);
  }
  if (button) DOScale(button->transform(), 1.1f, 0.1f);
  AudioManager::Se("se_ok");
}

// Shrinks each open panel to height 0 in 0.1 seconds and hides it when the shrinking ends.
// tab_type becomes TAB_NONE at once, but alpha stays 1 until the tween completes, so PanelOpen
// still says true for that moment.
void FooterTabs::CloseTabAll() {
  struct Panel {
    Ref<CanvasGroup>* group;
    std::vector<Ref<RectTransform>*> rects;
    int tab;
  };
  const Panel panels[] = {{&canvas_group_skill, {&scroll_skill, &view_skill}, TAB_SKILL},
                          {&canvas_group_chara, {&scroll_chara, &view_chara}, TAB_CHARA},
                          {&canvas_group_gacha, {&image_gacha}, TAB_GACHA},
                          {&canvas_group_tensei, {&image_tensei}, TAB_TENSEI},
                          {&canvas_group_other, {&image_other}, TAB_OTHER}};
  for (const Panel& panel : panels) {
    if (!Open(*panel.group)) continue;
    // The card zoom belongs to the card panel and must not stay on the screen without it.
    if (panel.tab == TAB_OTHER) OnOtherScaleClose();
    // A copy for the completion callback, which runs after this loop and the local panel table are
    // gone.
    Ref<CanvasGroup> group = *panel.group;
    TweenPtr last;
    // The rects of one panel shrink over the same 0.1 seconds, so hiding the group when the last
    // tween completes covers them all.
    for (Ref<RectTransform>* rt : panel.rects)
      if (*rt) last = DOSizeDelta(rt->get(), {PANEL_WIDTH, 0}, 0.1f);
    if (last) {
      last->OnComplete([group] {
        if (group) group->alpha = 0;
      });
    } else {
      // With no rect to shrink there is no tween to wait for, so the group is hidden here.
      group->alpha = 0;
    }
    if (panel.tab < static_cast<int>(footer_list.size())) ResetTab(footer_list[static_cast<std::size_t>(panel.tab)]);
  }
  tab_type = TAB_NONE;
}

void FooterTabs::OnSkill() {
  text_skill_updown->SetText("↑");
  canvas_group_skill->alpha = 1;
  SizeTo(scroll_skill, 0, 0);
  SizeTo(view_skill, 0, 0);
  if (SkillManager* sm = SkillManager::Current()) sm->UpdateScriptSkill();
  // False keeps the remembered size: the list grows from 0 to the collapsed or expanded height it
  // had last time.
  OnSkillUpDown(false);
}

void FooterTabs::OnChara() {
  // Alpha goes to 1 before UpdateChara: for a hidden panel SeenBand gives an empty band, and every
  // row would be marked instead of drawn.
  canvas_group_chara->alpha = 1;
  SizeTo(scroll_chara, 0, 0);
  SizeTo(view_chara, 0, 0);
  UpdateChara(false);
  OnCharaUpDown(false);
}

void FooterTabs::OnGacha() {
  canvas_group_gacha->alpha = 1;
  SizeTo(image_gacha, 0, 0);
  UpdateGacha();
  SizeTo(image_gacha, 490, 0.2f);
}

void FooterTabs::OnTensei() {
  canvas_group_tensei->alpha = 1;
  SizeTo(image_tensei, 0, 0);
  UpdateTensei();
  SizeTo(image_tensei, 1060, 0.2f);
}

void FooterTabs::OnOther() {
  canvas_group_other->alpha = 1;
  SizeTo(image_other, 0, 0);
  UpdateOther(false);
  // Like the expanded lists, this panel gives up the banner's height: with a room of 100 it opens
  // to 1390 instead of 1490.
  SizeTo(image_other, TALL_PANEL - banner_room, 0.2f);
}

// An expanded list keeps its size between openings.
void FooterTabs::OnSkillUpDown(bool change) {
  // True comes from the arrow button and flips the size; false only applies the present one, as
  // when the panel opens.
  if (change) skill_scale = !skill_scale;
  text_skill_updown->SetText(skill_scale ? "↓" : "↑");
  // Only the expanded heights depend on the banner. With a room of 100 the list takes 1390 and its
  // view 1160; collapsed they are 670 and 460 whatever the room.
  SizeTo(scroll_skill, skill_scale ? TALL_PANEL - banner_room : 670, 0.2f);
  SizeTo(view_skill, skill_scale ? TALL_VIEW - banner_room : 460, 0.2f);
}

void FooterTabs::OnCharaUpDown(bool change) {
  if (change) chara_scale = !chara_scale;
  text_chara_updown->SetText(chara_scale ? "↓" : "↑");
  // The view grows along with the list, so more rows come into sight; the scroll listener draws
  // the marked ones among them.
  SizeTo(scroll_chara, chara_scale ? TALL_PANEL - banner_room : 670, 0.2f);
  SizeTo(view_chara, chara_scale ? TALL_VIEW - banner_room : 460, 0.2f);
}

void FooterTabs::SetBannerRoom(float room) {
  // An unchanged room returns early, so repeated calls neither cut short a running resize nor
  // write sizes again.
  if (room == banner_room) return;
  banner_room = room;
  // The card list's scroll area is the parent of its content. It is resized whether or not the
  // panel is open, because OnOther sets only the outer panel's height; the width is kept.
  if (content_other)
    if (RectTransform* scroll = content_other->parent() ? content_other->parent()->gameObject()->rectTransform() : nullptr)
      scroll->SetSizeDelta({scroll->sizeDelta().x, OTHER_SCROLL - room});
  // An open tall panel takes its new height at once (a resize under way gives way to it).
  auto now = [](const Ref<RectTransform>& rt, float height) {
    // A tween still running on this rect would write its own heights over the new one in the
    // following frames.
    if (rt) DOTween::Kill(rt.get());
    SizeTo(rt, height, 0);
  };
  // Collapsed or closed lists are left alone, since they read banner_room the next time they are
  // opened or expanded.
  if (PanelOpen(canvas_group_skill) && skill_scale) {
    now(scroll_skill, TALL_PANEL - room);
    now(view_skill, TALL_VIEW - room);
  }
  if (PanelOpen(canvas_group_chara) && chara_scale) {
    now(scroll_chara, TALL_PANEL - room);
    now(view_chara, TALL_VIEW - room);
  }
  if (PanelOpen(canvas_group_other)) now(image_other, TALL_PANEL - room);
}

void FooterTabs::OnCharaAllLevelUp(Button* button) {
  if (!CommonManager::Current() || CommonManager::Current()->IsButton(0.2f)) return;
  // The button's level-up effect plays only when AllLevelUp reports success.
  if (CharactorManager* cm = CharactorManager::Current(); cm && cm->AllLevelUp() && button)
    ButtonExtension::LevelUp(button);
}

// With create the rows are rebuilt, one for each unit in the party's order; without it the
// existing rows are drawn or marked. Either way the party's DPS is worked out again for the
// header, even while the panel is hidden, which is why TenseiStart calls this too.
void FooterTabs::UpdateChara(bool create) {
  PlayManager* play = Play();
  if (!play) return;
  CharactorManager* cm = CharactorManager::Current();
  if (create) {
    // The list is emptied before its objects are destroyed, so it keeps no Refs to rows that are
    // going away.
    chara_list.clear();
    CommonManager::DestroyChildObject(content_chara.get());
    if (cm)
      for (CharactorUnit* unit : cm->GetPlayerList())
        if (ScriptChara* row = ScriptChara::Create(content_chara.get())) {
          row->SetNo(unit->GetNo());
          chara_list.emplace_back(row);
        }
  } else {
    // Only the rows the player can see are drawn now; the others when they come into view.
    const Band band = SeenBand();
    int marked = 0;
    for (const Ref<ScriptChara>& row : chara_list) {
      if (!row) continue;
      if (InBand(*row, band)) {
        row->UpdateData();
      } else {
        // A marked row shows old numbers until RedrawStaleRows reaches it, so code that reads rows
        // should go through GetCharaRows, which draws them first.
        row->MarkStale();
        ++marked;
      }
    }
    stale_hint_ = marked;
  }
  HeaderCounters* header = HeaderCounters::Current();
  if (cm) {
    // CalcDPS comes first so that GetDPS gives the figure for the current party.
    cm->CalcDPS();
    if (header) header->ShowPartyDps(cm->GetDPS());
  }
  if (header) header->UpdateComboAtk();
}

// Has three results: everything when there is no view to measure, the default empty band (hi below
// lo) while the panel is hidden, and otherwise the view's world y range. The spare margin is added
// later, in InBand.
FooterTabs::Band FooterTabs::SeenBand() const {
  Band band;
  if (!view_chara || !canvas_group_chara) {
    band.everything = true;
    return band;
  }
  if (canvas_group_chara->alpha <= 0 || !view_chara->gameObject()->activeInHierarchy()) return band;
  Vector3 c[4];
  view_chara->GetWorldCorners(c);
  // min and max make the result independent of which of the two corners is the upper one.
  band.lo = std::min(c[0].y, c[1].y);
  band.hi = std::max(c[0].y, c[1].y);
  return band;
}

bool FooterTabs::InBand(const ScriptChara& row, const Band& band) {
  if (band.everything) return true;
  if (band.hi < band.lo || !row.gameObject()->activeInHierarchy()) return false;
  const RectTransform* rt = row.gameObject()->rectTransform();
  // A row that can't be measured counts as seen: drawing it needlessly costs little, while
  // skipping it could leave old numbers on show.
  if (!rt) return true;
  Vector3 c[4];
  rt->GetWorldCorners(c);
  const float lo = std::min(c[0].y, c[1].y), hi = std::max(c[0].y, c[1].y);
  // A row's height and a little more for the spacing: one place in the list either way.
  const float margin = (hi - lo) * 1.1f;
  // For a band from 0 to 670 and a row 200 high the margin is 220, so a row starting at 880 is
  // drawn (880 is within 890) and one starting at 900 waits.
  return hi >= band.lo - margin && lo <= band.hi + margin;
}

void FooterTabs::RedrawStaleRows(bool all) {
  // Scrolling calls this often, so the counter spares a walk over the rows when none is waiting.
  if (stale_hint_ <= 0) return;
  Band band;
  if (all) band.everything = true;
  else band = SeenBand();
  if (!band.everything && band.hi < band.lo) return;  // nothing of the list is seen
  int left = 0;
  for (const Ref<ScriptChara>& row : chara_list) {
    if (!row || !row->IsStale()) continue;
    if (InBand(*row, band)) row->UpdateData();
    else ++left;
  }
  // Recounted from the rows that were passed over: with 40 marked and 6 of them in view, 34
  // remain.
  stale_hint_ = left;
}

// Counts the marks on the rows themselves, so it stays exact even where stale_hint_ is higher.
int FooterTabs::StaleRowCount() const {
  int n = 0;
  for (const Ref<ScriptChara>& row : chara_list)
    if (row && row->IsStale()) ++n;
  return n;
}

void FooterTabs::LateUpdate() {
  const bool shown = canvas_group_chara && canvas_group_chara->alpha > 0;
  // Acts only on the change from hidden to shown. Rows marked while the panel was hidden would
  // otherwise wait for a scroll or the next refresh.
  if (shown && !chara_shown_) RedrawStaleRows();
  chara_shown_ = shown;
}

// Favourites keep the top; the newcomer goes before the first later character below them.
void FooterTabs::AddChara(int no) {
  ScriptChara* row = ScriptChara::Create(content_chara.get());
  if (!row) return;
  CharactorManager* cm = CharactorManager::Current();
  // Stays at the end unless a later character is found, so a newcomer with the highest number is
  // appended.
  std::size_t index = chara_list.size();
  for (std::size_t i = 0; i < chara_list.size(); ++i) {
    ScriptChara* other = chara_list[i].get();
    // With rows 9 (favourite), 2, 5 and 8, a new 4 passes 9 as a favourite and 2 as lower, and
    // goes in before 5 at index 2.
    if (!other || other->GetNo() <= no) continue;
    const CharactorUnit* unit = cm ? cm->GetPlayerData(other->GetNo()) : nullptr;
    if (unit && unit->GetFavorite() == 1) continue;
    index = i;
    // The place on the screen and the place in chara_list must agree, so the row takes the sibling
    // index of the same row it precedes in the list.
    row->transform()->SetSiblingIndex(other->transform()->GetSiblingIndex());
    break;
  }
  row->SetNo(no);
  chara_list.insert(chara_list.begin() + static_cast<std::ptrdiff_t>(index), Ref<ScriptChara>(row));
}

void FooterTabs::OnGachaStart() {
  PlayManager* play = Play();
  if (!play) return;
  if (!CommonManager::Current() || CommonManager::Current()->IsButton(0.5f)) return;
  if (!button_gacha->IsInteractable()) return;
  DataManager* dm = DataManager::Instance();
  // Checked again here although the button is greyed below the price, so a stale button state
  // can't start a draw that isn't covered. Up to this point nothing has changed on the screen.
  if (!dm || dm->GetDia() < USE_GACHA_DIA) return;
  // The result on show makes way for the new one.
  if (ScriptGacha* old = gacha.get()) {
    // The callback keeps its own Ref to the old object, because gacha is pointed at the new dialog
    // while the old one is still sliding away.
    Ref<GameObject> obj(old->gameObject());
    DOLocalMoveY(old->transform(), 1920, 0.2f)->SetEase(Ease::InOutBack)->OnComplete([obj] {
      if (obj) Destroy(obj.get());
    });
  }
  gacha = Ref<ScriptGacha>(ScriptGacha::Create(play->GetFRCanvas()));
  ScriptGacha* g = gacha.get();
  if (!g) return;  // no result dialog (the log says why): nothing is spent
  TransformExtension::SetLocalPosY(g->transform(), 100);
  {
    // The character drawn and the dia paid for it are saved in one commit.
    DataBaseManager::Batch batch(DataBaseManager::HasInstance() ? DataBaseManager::Instance() : nullptr);
    g->SetData(USE_GACHA_DIA);
    if (Image* face = button_gacha->gameObject()->GetComponent<Image>()) ImageExtension::Spread(face, 1.8f, 0.5f);
    if (HeaderCounters* header = HeaderCounters::Current()) header->UpdateDia(-USE_GACHA_DIA, 0);
  }
  // Runs after the payment, so the button is enabled or greyed by the dia that is left.
  UpdateGacha();
}

void FooterTabs::GachaClose() {
  if (ScriptGacha* g = gacha.get()) g->OnClose();
}

void FooterTabs::UpdateGacha() {
  const CharactorManager* cm = CharactorManager::Current();
  const int owned = cm ? static_cast<int>(cm->GetPlayerList().size()) : 0;
  text_gacha_count->SetText(std::to_string(owned) + "/" + std::to_string(CharactorManager::MAX_CHARA));
  DataManager* dm = DataManager::Instance();
  // Exactly USE_GACHA_DIA is enough, the same limit that OnGachaStart applies.
  if (dm) ButtonExtension::SetEnable(button_gacha.get(), dm->GetDia() >= USE_GACHA_DIA);
  text_gacha_dia->SetText(std::to_string(USE_GACHA_DIA));
}

void FooterTabs::UpdateTensei() {
  DataManager* dm = DataManager::Instance();
  if (!dm) return;
  const std::string tensei = std::to_string(dm->GetTensei());
  text_tensei->SetText("転生Lv." + tensei);
  text_tensei_tap->SetText("天輪破陣の威力：+" + tensei + "%");
  // Floor 501 is the first that opens the button; 500 does not.
  ButtonExtension::SetEnable(button_tensei.get(), dm->GetFloor() > 500);
}

void FooterTabs::OnTenseiReady() {
  PlayManager* play = Play();
  if (!play) return;
  // The panels close first, so the dialog doesn't come up over an open one.
  CloseTabAll();
  // The dialog on show makes way for the new one.
  if (ScriptTensei* old = tensei.get()) {
    Ref<GameObject> obj(old->gameObject());
    DOLocalMoveY(old->transform(), 1920, 0.2f)->SetEase(Ease::InOutBack)->OnComplete([obj] {
      if (obj) Destroy(obj.get());
    });
  }
  tensei = Ref<ScriptTensei>(ScriptTensei::Create(play->GetFRCanvas()));
  if (CommonManager::GetRandom(1, 5))
    if (TimeManager* timer = TimeManager::Current()) timer->ShowAd();
}

// The order matters: the boss's defeat is stopped and the saved run reset before the field is
// swept, and the first enemy is made only after that, so it belongs to the new run. The panels are
// refreshed last, from the reset data.
void FooterTabs::TenseiStart() {
  PlayManager* play = Play();
  if (!play) return;
  EnemyField* field = EnemyField::Current();
  if (field) field->StopBossDefeat();  // a falling boss pays nothing more
  if (DataManager* dm = DataManager::Instance()) dm->Tensei();
  // Coins, treasures and friends leave the field; the units stay.
  World::ForEachObject([](GameObject* obj) {
    // Inactive objects are skipped: pooled ones already lie switched off and must not be freed a
    // second time.
    if (!obj->activeInHierarchy()) return;
    if (obj->tag == "Coin" || obj->tag == "Friend") {
      PoolItem::FreeInstance(obj);
    } else if (obj->tag == "TREASURE") {
      // Objects of different kinds share this tag. Those with a ScriptTreasure or ScriptMovie end
      // through their own closing method, and the rest go straight back to the pool.
      if (ScriptTreasure* treasure = obj->GetComponent<ScriptTreasure>()) treasure->DestroyFunc();
      else if (ScriptMovie* offer = obj->GetComponent<ScriptMovie>()) offer->OnMovieClose();
      else PoolItem::FreeInstance(obj);
    }
  });
  UpdateTensei();
  if (BossWarnings* warnings = BossWarnings::Current()) warnings->HideCircles();
  if (field) field->CreateEnemy(false, true);
  if (SkillManager* sm = SkillManager::Current()) sm->UpdateScriptSkill();
  UpdateChara(false);
  CloseTabAll();
  if (StageManager* stage = StageManager::Current()) play->image_bg->SetSprite(stage->GetSprite(0));
}

void FooterTabs::UpdateOther(bool create) {
  EnemyManager* em = EnemyManager::Current();
  if (!em) return;
  // Build makes the card list once; opening the panel afterwards only updates the existing
  // entries.
  if (create) {
    CommonManager::DestroyChildObject(content_other.get());
    em->CreateBossList(content_other.get());
  } else {
    em->UpdateBossList();
  }
  text_other_all_count->SetText(std::to_string(em->GetCardAllCount()) + "枚");
  text_other_count->SetText(std::to_string(em->GetCardCount()) + "/" + std::to_string(em->GetCardMax()));
  text_other_total->SetText("+" + std::to_string(em->GetCardPercent()) + "%");
  // Both amounts are captured by value, so composing the text doesn't need dm.
  if (DataManager* dm = DataManager::Instance(); dm)
    TextExtension::SetTextComposed(text_other_coin.get(), [base = dm->GetBaseGold(), plain = dm->GetDefaultGold()] {
      return CommonManager::GetText(base) + "←" + CommonManager::GetText(plain);
    });
}

void FooterTabs::OtherScale(ScriptOther& row) {
  CardData* card = row.GetCard();
  // A row without a card leaves before the sound and the overlay, so the zoom never opens empty.
  if (!card) return;
  AudioManager::Se("se_ok");
  image_other_scale->SetActive(true);
  TransformExtension::DoScaleUpDown(image_other_scale->transform(), 1);
  image_other_scale_rare->SetSprite(card->GetRareFrame());
  text_other_scale_rare->SetText(card->GetRareString());
  text_other_scale_rare_mark->SetText(RarityMark::Pips(card->GetRare()));
  image_other_scale_back->SetSprite(card->GetBack());
  image_other_scale_chara->SetSprite(card->GetSprite());
  text_other_scale_name->SetText(card->GetName());
}

void FooterTabs::OnOtherScaleTwitter() {
  // Shares the name as it stands in the zoom's text; no card is remembered, so OtherScale must
  // have filled that text first.
  Services::Get().sharing->Share(ISharing::TYPE_TWITTER_CARD, 0, text_other_scale_name->GetText());
}

void FooterTabs::OnOtherScaleClose() {
  // CloseTabAll calls this whether or not a card is zoomed; returning here keeps the close sound
  // from playing for nothing.
  if (!image_other_scale->activeSelf()) return;
  AudioManager::Se("se_close");
  image_other_scale->SetActive(false);
}

void FooterTabs::Status(int no) { ScriptStatus::Open(no); }

void FooterTabs::StatusClose() { ScriptStatus::CloseOpen(); }
