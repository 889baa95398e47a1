/*
 * Holds the widget links of one ranking row and writes an entry's values into them; the links are
 * resolved from the row's own object.
 */
#include "online/ScriptRankingDetail.h"

#include "engine/core/GameObject.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Templates.h"

void ScriptRankingDetail::Bind(const nlohmann::json& p) {
  static const LinkTable<ScriptRankingDetail> links("ScriptRankingDetail", {
      {"text_rank", &ScriptRankingDetail::text_rank},
      {"text_name", &ScriptRankingDetail::text_name},
      {"text_score", &ScriptRankingDetail::text_score},
      {"image_frame", &ScriptRankingDetail::image_frame}
  });
  links.Bind(*this, p);
}

Component* ScriptRankingDetail::CloneTo(GameObject* target) const {
  auto* c = target->AddComponent<ScriptRankingDetail>();
  const GameObject* me = gameObject();
  text_rank.CopyTo(me, c->text_rank);
  text_name.CopyTo(me, c->text_name);
  text_score.CopyTo(me, c->text_score);
  image_frame.CopyTo(me, c->image_frame);
  c->SetEnabled(enabled());
  return c;
}

// Overwrites all four widgets, so a row reused for another tab keeps nothing of its previous
// entry. The links must resolve, as they are used without a check. The type is ignored because
// both tabs show the score as a plain number. Rank 3 becomes "3" followed by a smaller 位.
void ScriptRankingDetail::SetData(int rank, const std::string& name, int score, int /*ranking_type*/, bool self) {
  GameObject* me = gameObject();
  text_rank.Get(me)->SetText(std::to_string(rank) + "<size=25>位</size>");
  text_name.Get(me)->SetText(name);
  text_score.Get(me)->SetText(std::to_string(score));
  image_frame.Get(me)->SetColor(self ? Color::white() : Color::black());
}
