/*
 * Reads a PDF's text by running the extractor in a child process and turning its outcome into a
 * result. The header position is checked first, then executer_dans_un_fils runs the extractor,
 * then the way the child ended decides between the text and a refusal.
 */
#include "ingestion/texte_pdf.hpp"

#include "ingestion/extracteur_pdf.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// Exit codes of the child: the text follows, or the extractor's own complaint.
constexpr int code_texte = 0;
constexpr int code_refus = 1;

Resultat<std::string> interrompu() {
  return echec(VarianteErreur::LectureSource, "PDF illisible (l'extracteur s'est interrompu)");
}

bool a_un_entete(std::string_view octets) {
  const std::size_t position = octets.find("%PDF-");
  // find gives the first occurrence: at position 1023 the file passes, at 1024 it does not.
  return position != std::string_view::npos && position < entete_pdf_max;
}

}  // namespace

Resultat<std::string> texte_pdf(std::string_view octets) {
  return texte_pdf(octets, extraire_texte_poppler, LimitesProcessus{});
}

Resultat<std::string> texte_pdf(std::string_view octets, ExtracteurPdf extracteur,
                                const LimitesProcessus& limites) {
  if (!a_un_entete(octets)) {
    return echec(VarianteErreur::LectureSource, "fichier qui n'est pas un PDF (en-tête %PDF- absent)");
  }
  const auto issue = executer_dans_un_fils(
      [&](const EcrireVersParent& ecrire) {
        const auto texte = extracteur(octets);
        // Exit 1 carries the extractor's message and exit 0 the text; code_refus + 1 means the
        // write to the parent failed, and the parent reads it as an interruption.
        if (!texte) return ecrire(texte.error()) ? code_refus : code_refus + 1;
        return ecrire(*texte) ? code_texte : code_refus + 1;
      },
      limites);
  if (!issue) {
    return echec(VarianteErreur::LectureSource,
                 "PDF : extracteur impossible à lancer (" + issue.error().cause + ")");
  }
  if (issue->fin != FinProcessus::Sortie) return interrompu();
  if (issue->code == code_refus) return echec(VarianteErreur::LectureSource, "PDF : " + issue->sortie);
  if (issue->code != code_texte) return interrompu();
  // The output comes from the child, so it is checked as UTF-8 here before being returned.
  if (!est_utf8_valide(issue->sortie)) {
    return echec(VarianteErreur::LectureSource,
                 "PDF : l'extracteur a rendu un texte qui n'est pas de l'UTF-8");
  }
  return issue->sortie;
}

}  // namespace pseudonymisation
