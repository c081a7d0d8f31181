// Reading a completion's answer text out of its JSON, and reading an HTTP
// answer however its bytes are cut on the way.
#include <gtest/gtest.h>

#include "client_local/completion.hpp"
#include "client_local/reponse_http.hpp"

namespace pseudonymisation::client_local {
namespace {

// Nothing sent, so there is no prompt or key to keep out of the error texts.
const TextesEnvoyes rien_envoye{};

// Builds {"choices":[{"message":M,"finish_reason":F}]}, with F as raw JSON text that defaults to
// "stop".
std::string avec_message(std::string_view message, std::string_view fin = R"("stop")") {
  return std::string(R"({"choices":[{"message":)") + std::string(message) + R"(,"finish_reason":)" +
         std::string(fin) + "}]}";
}

TEST(LireCompletion, CanauxLusEtBlocsDeRaisonnement) {
  struct Cas {
    std::string corps;
    ReponseModele attendu;
  };
  // The cases show the rules. The first member joins the non-blank channels content,
  // reasoning_content, reasoning and thinking with "\n", and the third keeps only content, with
  // blank content becoming "". A null or non-string finish_reason reads as "inconnu", while "" is
  // kept. A closed think or reasoning block becomes "\n". An unclosed block at the start, or a
  // text made only of a block, is kept as it is. Text after an unclosed block is dropped. With
  // "length", empty text is accepted.
  const Cas cas[] = {
      {avec_message(R"({"content":"VERDICT: nom"})"), {"VERDICT: nom", "stop", "VERDICT: nom"}},
      {avec_message(R"({"content":"","reasoning_content":"pensée"})"), {"pensée", "stop", ""}},
      {avec_message(R"({"content":"a","reasoning_content":"b"})"), {"a\nb", "stop", "a"}},
      {avec_message(R"({"content":"  ","reasoning":"r","thinking":"t"})"), {"r\nt", "stop", ""}},
      {avec_message(R"({"content":" x "})", "null"), {" x ", "inconnu", " x "}},
      {avec_message(R"({"content":"x"})", "3"), {"x", "inconnu", "x"}},
      {avec_message(R"({"content":"x"})", R"("")"), {"x", "", "x"}},
      {avec_message(R"({"content":"<think>a</think>VERDICT: nom"})"),
       {"\nVERDICT: nom", "stop", "\nVERDICT: nom"}},
      {avec_message(R"({"content":"<think>a"})"), {"<think>a", "stop", "<think>a"}},
      {avec_message(R"({"content":"x<think>a"})"), {"x", "stop", "x"}},
      {avec_message(R"({"content":"<think>a</think>"})"), {"<think>a</think>", "stop", "<think>a</think>"}},
      {avec_message(R"({"content":"<reasoning>r</reasoning>oui<think>p</think>!"})"),
       {"\noui\n!", "stop", "\noui\n!"}},
      {avec_message(R"({"content":"<think>a</think>oui","reasoning_content":"<think>"})"),
       {"\noui\n", "stop", "\noui"}},
      {" \n" + avec_message(R"({"content":"x"})") + "\r\n", {"x", "stop", "x"}},
      // A thinking model cut on its budget before it wrote anything.
      {avec_message(R"({"content":""})", R"("length")"), {"", "length", ""}},
      {avec_message(R"({"content":null,"reasoning_content":" "})", R"("length")"), {"", "length", ""}},
  };
  for (const auto& c : cas) {
    auto reponse = lire_completion(c.corps, rien_envoye);
    ASSERT_TRUE(reponse) << c.corps << " : " << reponse.error();
    EXPECT_EQ(*reponse, c.attendu) << c.corps;
  }
}

// The finish reason is quoted exactly. "Length" is not treated like "length", so empty content
// with "Length" is refused.
TEST(LireCompletion, ReponsesInexploitables) {
  const std::string sans_message =
      "réponse du modèle sans /choices/0/message (finish_reason={}) — endpoint sans /v1 ? (aucun corps "
      "affiché : "
      "formes réelles)";
  const std::string sans_texte =
      "réponse du modèle sans texte exploitable (finish_reason={}) — endpoint sans /v1, ou sortie rangée "
      "hors des "
      "canaux lus ? (aucun corps affiché : formes réelles)";
  const auto avec = [](std::string modele, std::string_view raison) {
    return modele.replace(modele.find("{}"), 2, raison);
  };
  struct Cas {
    std::string corps;
    std::string erreur;
  };
  const Cas cas[] = {
      {R"({"choices":[]})", avec(sans_message, "inconnu")},
      {R"({"choices":[{"finish_reason":"length"}]})", avec(sans_message, "length")},
      {R"({"object":"list","data":[]})", avec(sans_message, "inconnu")},
      {avec_message("null", R"("length")"), avec(sans_texte, "length")},
      {avec_message(R"({"content":" ","reasoning_content":7})"), avec(sans_texte, "stop")},
      {avec_message(R"({"content":""})", R"("Length")"), avec(sans_texte, "Length")},
      {avec_message(R"("texte")"), avec(sans_texte, "stop")},
      {R"({"error":{"type":"server_error"}})",
       R"(le modèle local a renvoyé une erreur : {"type":"server_error"})"},
  };
  for (const auto& c : cas) {
    auto reponse = lire_completion(c.corps, rien_envoye);
    ASSERT_FALSE(reponse) << c.corps;
    EXPECT_EQ(reponse.error(), c.erreur) << c.corps;
  }
  // Empty input, truncated input, trailing text and an event-stream "data:" line all fail. The
  // error has a fixed prefix and none of the parser's own wording.
  for (const std::string_view illisible : {"", "{\"choices\":", "{} x", "data: {\"choices\":[]}"}) {
    auto reponse = lire_completion(illisible, rien_envoye);
    ASSERT_FALSE(reponse) << illisible;
    EXPECT_EQ(reponse.error().rfind("réponse du modèle illisible : ", 0), 0u) << reponse.error();
    EXPECT_EQ(reponse.error().find("last read"), std::string::npos) << reponse.error();
  }
}

TEST(CorpsCompletion, ClesDansLOrdreEtEchappementsMinimaux) {
  EXPECT_EQ(
      corps_completion("m\xC3\xA9", "a\tb\x1f\\\"\xE2\x80\x94", std::string("high"), 4294967295u, 0.0),
      R"({"chat_template_kwargs":{"enable_thinking":false},"max_tokens":4294967295,"messages":[{"content":"a\tb\u001f\\\"—","role":"user"}],"model":"mé","reasoning_effort":"high","stream":false,"temperature":0.0})");
  // With no effort the "reasoning_effort" key is left out, and the temperature is written as
  // given.
  EXPECT_NE(corps_completion("m", "p", std::nullopt, 1, 0.5).find(R"("stream":false,"temperature":0.5})"),
            std::string::npos);
}

// Each answer read whole, then one byte at a time, then in pieces of 7:
// the way bytes arrive never changes what is read.
TEST(LectureReponseHttp, LeDecoupageDesOctetsNeChangeRien) {
  // Traced: Content-Length 5 drops the extra bytes. Hex size "A" is 10. Extensions and trailers
  // are skipped. An "é" split across two chunks is rejoined. A last "0\r\n" with no blank line
  // still ends the answer. A 404 has an empty body. Byte 0xFF becomes U+FFFD. A short body sets
  // troncature instead of failing.
  const std::string reponses[] = {
      "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello and more",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\nA\r\n0123456789\r\n0\r\n\r\n",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;e=1\r\nabc\r\n0\r\nT: 1\r\nU: 2\r\n\r\n",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\n\xC3\r\n1\r\n\xA9\r\n0\r\n",
      "HTTP/1.1 404 Not Found\r\nX: y\r\n\r\n",
      "HTTP/1.0 200 OK\r\n\r\nvalid\xFFutf8",
      "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\ntronq",
  };
  // Feeds pieces of size pas and stops once recevoir reports the answer complete. An error from
  // recevoir is returned at once, and terminer gives the final answer.
  const auto lire = [](std::string_view octets, std::size_t pas) -> tl::expected<ReponseHttp, std::string> {
    LectureReponseHttp lecture;
    for (std::size_t i = 0; i < octets.size(); i += pas) {
      auto complet = lecture.recevoir(octets.substr(i, pas));
      if (!complet) return tl::unexpected(complet.error());
      if (*complet) break;
    }
    return lecture.terminer();
  };
  // Flattens a result into one comparable string, with "-" when there is no truncation.
  const auto decrire = [](const tl::expected<ReponseHttp, std::string>& r) {
    if (!r) return "erreur " + r.error();
    return r->ligne_etat + "|" + std::to_string(r->statut) + "|" + r->corps + "|" +
           r->troncature.value_or("-");
  };
  const std::string attendus[] = {
      "HTTP/1.1 200 OK|200|hello|-",
      "HTTP/1.1 200 OK|200|abc0123456789|-",
      "HTTP/1.1 200 OK|200|abc|-",
      "HTTP/1.1 200 OK|200|é|-",
      "HTTP/1.1 404 Not Found|404||-",
      "HTTP/1.0 200 OK|200|valid\uFFFDutf8|-",
      "HTTP/1.1 200 OK|200|tronq|réponse HTTP tronquée : 5 octets reçus sur les 9 annoncés",
  };
  for (std::size_t i = 0; i < std::size(reponses); ++i) {
    for (const std::size_t pas : {reponses[i].size(), std::size_t{1}, std::size_t{7}}) {
      EXPECT_EQ(decrire(lire(reponses[i], pas)), attendus[i]) << "réponse " << i << ", pas " << pas;
    }
  }
}

TEST(LectureReponseHttp, PlafondSurLaTeteCommeSurLeCorps) {
  // The 64-byte cap counts header bytes too: 60 bytes and then 5 more make 65 and fail before any
  // header ends. The message stays the same whatever the cap.
  LectureReponseHttp lecture(64);
  ASSERT_TRUE(lecture.recevoir(std::string(60, 'x')));
  auto depasse = lecture.recevoir("12345");
  ASSERT_FALSE(depasse);
  EXPECT_EQ(depasse.error(),
            "réponse du modèle local trop volumineuse (plus de 16 Mio) : lecture abandonnée");

  // Whole within the cap, whatever follows in the same read.
  LectureReponseHttp juste(64);
  // The complete answer is 17 + 19 + 2 + 2 = 40 bytes, within 64. Bytes after a complete answer in
  // the same read are ignored and do not count toward the cap.
  auto entiere = juste.recevoir("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}" + std::string(100, '!'));
  ASSERT_TRUE(entiere);
  EXPECT_TRUE(*entiere);
  EXPECT_EQ(juste.terminer().value().corps, "{}");

  LectureReponseHttp tranche(64);
  // A chunk size of FFFFFFFF exceeds the cap and is refused at its size line, with the same
  // message.
  auto annonce = tranche.recevoir("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFF\r\n");
  ASSERT_FALSE(annonce);
  EXPECT_EQ(annonce.error(), depasse.error());
}

TEST(ExtraitDErreur, TailleEtTextesTus) {
  const std::string prompt = "Contexte : Madame Éloïse Vantardier, née à Brest.";
  const TextesEnvoyes envoyes{prompt, std::string_view("cle-42")};
  EXPECT_EQ(extrait_d_erreur("  \n", envoyes), "");
  // The 400 limit counts characters, not bytes: 399 'a' + "é" + "z" keeps the first 400 characters
  // and never splits the two bytes of "é".
  EXPECT_EQ(extrait_d_erreur(std::string(399, 'a') + "éz", envoyes), std::string(399, 'a') + "é");
  // Every occurrence of the key is masked, and the rest of the text is kept.
  EXPECT_EQ(extrait_d_erreur("jeton cle-42 refusé (cle-42)", envoyes),
            "jeton [clé masquée] refusé ([clé masquée])");
  // Raw, or as JSON writes it: either way an echo.
  for (const std::string echo :
       {"input: Madame Éloïse Vantardier", R"({"input":"Vantardier, née à Brest."})"}) {
    EXPECT_EQ(extrait_d_erreur(echo, envoyes), "(corps non cité : il reprend le texte envoyé)") << echo;
  }
  const std::string avec_retour = "ligne 1\nligne 2 : \"Dupont-Moreau\"";
  // The prompt holds a newline and quotes, and it is recognised in its JSON-escaped form (\n, \").
  // No key is given here.
  EXPECT_EQ(extrait_d_erreur(R"(got "ligne 1\nligne 2 : \"Dupont)", {avec_retour, std::nullopt}),
            "(corps non cité : il reprend le texte envoyé)");
  // Text sharing nothing with what was sent is quoted unchanged.
  EXPECT_EQ(extrait_d_erreur("context length exceeded (4096 tokens)", envoyes),
            "context length exceeded (4096 tokens)");
}

}  // namespace
}  // namespace pseudonymisation::client_local
