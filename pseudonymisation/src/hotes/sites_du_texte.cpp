/*
 * Lists the web sites found in a text, one row per normalised host, for the user to decide on.
 * detecter_motifs supplies the site spans, as code-point offsets into the decoded text.
 * candidats_de_nom gives the names under which each host is checked against the organisation test.
 * A host that passes is skipped. Otherwise extrait_autour cuts its context, and up to two
 * different extracts are kept per host.
 */
#include "hotes/sites_du_texte.hpp"

#include <algorithm>
#include <map>

#include "gazetteer/gazetteer.hpp"
#include "gazetteer/recherche.hpp"
#include "regex_fr/domaines.hpp"
#include "regex_fr/motifs.hpp"
#include "unicode/ascii.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// Counted in code points, not bytes, so an extract never splits a UTF-8 sequence.
constexpr std::size_t marge_extrait = 28;

}  // namespace

std::vector<std::string> candidats_de_nom(std::string_view hote) {
  std::vector<std::string> candidats = {normaliser_hote(hote)};
  const std::string& entier = candidats.front();
  const std::size_t point = entier.rfind('.');
  if (point == std::string::npos) return candidats;
  // `entier` and `tld` point into the vector's first string, so they are only read before the
  // first push_back.
  const std::string_view tld = std::string_view(entier).substr(point + 1);
  if (!domaine_a_tld_connu(entier) && !std::all_of(tld.begin(), tld.end(), est_lettre_ascii))
    return candidats;
  std::string sans_tld = entier.substr(0, point);
  const std::size_t point_gauche = sans_tld.rfind('.');
  // Taken from `sans_tld` before that string is moved into the vector.
  std::string gauche = point_gauche == std::string::npos ? "" : sans_tld.substr(0, point_gauche);
  candidats.push_back(std::move(sans_tld));
  if (point_gauche != std::string::npos && nombre_de_caracteres(gauche) >= 6) {
    candidats.push_back(std::move(gauche));
  }
  return candidats;
}

// Example: with 100 characters, debut 10 and fin 15, the extract covers [0, 43), gets no leading
// "…" and gets a trailing one.
std::string extrait_autour(std::u32string_view caracteres, std::size_t debut, std::size_t fin) {
  const std::size_t depart = debut > marge_extrait ? debut - marge_extrait : 0;
  const std::size_t arrivee = std::min(caracteres.size(), fin + marge_extrait);
  std::string extrait = debut > marge_extrait ? "…" : "";
  extrait += en_utf8(caracteres.substr(depart, arrivee - depart));
  if (fin + marge_extrait < caracteres.size()) extrait += "…";
  return extrait;
}

std::vector<LigneSite> sites_du_texte(std::string_view texte,
                                      const NommeUneOrganisation& nomme_une_organisation) {
  const std::u32string caracteres = en_points(texte);
  std::map<std::string, std::vector<std::string>> extraits_par_hote;
  for (const MotifTrouve& motif : detecter_motifs(texte).motifs) {
    if (motif.type != TypeMotif::Site) continue;
    const std::string hote = normaliser_hote(
        en_utf8(std::u32string_view(caracteres).substr(motif.debut, motif.fin - motif.debut)));
    const std::vector<std::string> candidats = candidats_de_nom(hote);
    // One recognised candidate is enough to leave the site out.
    if (std::any_of(candidats.begin(), candidats.end(), nomme_une_organisation)) continue;
    std::string extrait = extrait_autour(caracteres, motif.debut, motif.fin);
    std::vector<std::string>& extraits = extraits_par_hote[hote];
    // Keeps the first extract, then only a second one that differs from it; later occurrences are
    // dropped.
    if (extraits.empty() || (extraits.size() == 1 && extraits.front() != extrait)) {
      extraits.push_back(std::move(extrait));
    }
  }
  std::vector<LigneSite> lignes;
  lignes.reserve(extraits_par_hote.size());
  // The map already orders the hosts by bytes, so the rows need no sort.
  for (auto& [hote, extraits] : extraits_par_hote) lignes.push_back({hote, std::move(extraits)});
  return lignes;
}

std::vector<LigneSite> hotes_du_texte(std::string_view texte, const TableCorrespondance& table) {
  // Built once: it depends only on the table and the default settings.
  const Gazetteer gazetteer =
      construire_gazetteer(entrees_gazetteer(table.entrees), ReglagesAppariement{}, {});
  // A linear scan of the entries for each code found.
  const auto est_organisation = [&](const std::string& code) {
    return std::any_of(table.entrees.begin(), table.entrees.end(), [&](const EntreeCorrespondance& entree) {
      return entree.code == code && entree.categorie == Categorie::Organisation;
    });
  };
  // Phonetic and approximate matches return false here, so those sites are still shown to the
  // user.
  return sites_du_texte(texte, [&](std::string_view nom) {
    const auto trouve = chercher_forme(gazetteer, nom);
    return trouve &&
           (trouve->methode == MethodeAppariement::Exacte ||
            trouve->methode == MethodeAppariement::Normalisee) &&
           est_organisation(trouve->code);
  });
}

}  // namespace pseudonymisation
