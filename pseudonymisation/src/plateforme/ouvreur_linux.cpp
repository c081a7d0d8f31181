/*
 * Hands files and folders to a Linux desktop by starting its helper programs through Programmes,
 * each one named by its absolute path in a tool folder. The constructor drops tool folders that
 * resolve to one directory. Every request then goes through premier_qui_accepte, which tries a
 * list of calls in order, and each call in each tool folder, until one exits with status 0.
 * reveler asks a file manager over D-Bus and falls back to ouvrir on the parent folder.
 * ouvrir_avec first finds a .desktop entry in the application folders that dossiers_du_bureau
 * reads from the XDG variables.
 */
#include "plateforme/ouvreur_linux.hpp"

#include <cstdlib>
#include <optional>

#include <fmt/format.h>

namespace pseudonymisation {

namespace {

// A helper that has not answered by then is taken as not answering.
constexpr std::chrono::seconds delai_outil{30};

// When the current folder cannot be read, the path goes on unchanged rather than failing the
// request.
std::filesystem::path absolu(const std::filesystem::path& chemin) {
  std::error_code erreur;
  auto resultat = std::filesystem::absolute(chemin, erreur);
  return erreur ? chemin : resultat;
}

class OuvreurLinux final : public Ouvreur {
 public:
  OuvreurLinux(Programmes& programmes, DossiersDuBureau dossiers)
      : programmes_(programmes), dossiers_(std::move(dossiers)) {
    // Where /bin is /usr/bin, a helper that fails must not be tried twice.
    std::vector<std::filesystem::path> distincts;
    // Keeps the first folder of each set of equivalent folders, in the given order, so
    // {"/usr/bin", "/bin"} with /bin linked to /usr/bin becomes {"/usr/bin"}.
    for (const auto& dossier : dossiers_.outils) {
      bool deja = false;
      for (const auto& vu : distincts) {
        std::error_code erreur;
        // equivalent reports an error and yields false when either folder is missing, so a missing
        // folder counts as distinct and is kept.
        deja = deja || std::filesystem::equivalent(dossier, vu, erreur);
      }
      if (!deja) distincts.push_back(dossier);
    }
    dossiers_.outils = std::move(distincts);
  }

  ResultatSysteme<void> ouvrir(const std::filesystem::path& chemin) override {
    const std::string cible = absolu(chemin).string();
    // xdg-open is tried only when gio is in no tool folder, cannot be started, runs past the
    // deadline or exits non-zero.
    return premier_qui_accepte({{"gio", {"open", cible}}, {"xdg-open", {cible}}});
  }

  ResultatSysteme<void> reveler(const std::filesystem::path& chemin) override {
    const std::filesystem::path cible = absolu(chemin);
    const std::string uri = uri_de_fichier(cible);
    // gdbus is tried first and dbus-send only if it does not accept; the last argument of each is
    // the empty startup identifier. The 10-second bus time-out stays well inside the 30 seconds
    // allowed to a helper.
    auto montre = premier_qui_accepte(
        {{"gdbus",
          {"call", "--session", "--timeout", "10", "--dest", "org.freedesktop.FileManager1", "--object-path",
           "/org/freedesktop/FileManager1", "--method", "org.freedesktop.FileManager1.ShowItems",
           fmt::format("['{}']", uri), ""}},
         {"dbus-send",
          {"--session", "--print-reply", "--reply-timeout=10000", "--dest=org.freedesktop.FileManager1",
           "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
           fmt::format("array:string:{}", uri), "string:"}}});
    if (montre) return montre;
    // No file manager took the request: its folder at least.
    auto dossier = ouvrir(cible.parent_path());
    if (dossier) return dossier;
    // Both causes are kept, joined by " ; ", so the message says why the file manager and the
    // folder fallback each failed.
    return tl::unexpected(ErreurSysteme{montre.error().cause + " ; " + dossier.error().cause});
  }

  ResultatSysteme<void> ouvrir_avec(const std::filesystem::path& chemin,
                                    std::string_view application) override {
    const auto entree = entree_d_application(application);
    if (!entree) {
      return tl::unexpected(ErreurSysteme{fmt::format("aucune application « {} » installée", application)});
    }
    // gio is the only launcher tried here; there is no second helper for an application entry.
    return premier_qui_accepte({{"gio", {"launch", entree->string(), absolu(chemin).string()}}});
  }

 private:
  // outil is a bare program name, joined to each folder of dossiers_.outils in turn.
  struct Appel {
    std::string outil;
    std::vector<std::string> arguments;
  };

  // The calls in order, each helper looked for in the system folders; the
  // first one that starts and ends with status 0 has taken the request.
  ResultatSysteme<void> premier_qui_accepte(const std::vector<Appel>& appels) {
    std::string causes;
    for (const auto& appel : appels) {
      for (const auto& dossier : dossiers_.outils) {
        auto fin = programmes_.executer(dossier / appel.outil, appel.arguments, delai_outil);
        if (!fin) continue;  // not there, or it did not end: the next one
        if (*fin == 0) return {};
        if (!causes.empty()) causes += " ; ";
        causes += fmt::format("{} a échoué (code {})", appel.outil, *fin);
        // A helper that ran and refused is not retried from another folder; the loop moves on to
        // the next call.
        break;
      }
    }
    // No cause means no call started in any folder; the message then lists the tools, as in "(gio,
    // xdg-open)".
    if (causes.empty()) {
      std::string outils;
      for (const auto& appel : appels) outils += (outils.empty() ? "" : ", ") + appel.outil;
      causes = fmt::format("aucun outil du bureau n'a pu être lancé ({})", outils);
    }
    return tl::unexpected(ErreurSysteme{causes});
  }

  std::optional<std::filesystem::path> entree_d_application(std::string_view application) const {
    // Refusing "/" keeps the name from leaving an applications folder.
    if (application.empty() || application.find('/') != std::string_view::npos) return std::nullopt;
    std::string minuscule(application);
    // Only ASCII letters are lowered; other bytes stay as they are. "Editeur" tries
    // "Editeur.desktop", then "editeur.desktop", in each folder before moving to the next, so an
    // earlier folder wins.
    for (char& c : minuscule) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const auto& dossier : dossiers_.applications) {
      for (const std::string& nom : {std::string(application), minuscule}) {
        const auto entree = dossier / (nom + ".desktop");
        std::error_code erreur;
        if (std::filesystem::is_regular_file(entree, erreur)) return entree;
      }
    }
    return std::nullopt;
  }

  Programmes& programmes_;
  DossiersDuBureau dossiers_;
};

// An unset variable and an empty one both give "".
std::string variable(const char* nom) {
  const char* valeur = std::getenv(nom);
  return valeur == nullptr ? std::string() : std::string(valeur);
}

}  // namespace

std::string uri_de_fichier(const std::filesystem::path& chemin) {
  std::string uri = "file://";
  for (const char c : chemin.string()) {
    const auto o = static_cast<unsigned char>(c);
    const bool libre = (o >= 'A' && o <= 'Z') || (o >= 'a' && o <= 'z') || (o >= '0' && o <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (libre) {
      uri += c;
    } else {
      uri += fmt::format("%{:02X}", o);
    }
  }
  return uri;
}

DossiersDuBureau dossiers_du_bureau() {
  DossiersDuBureau dossiers;
  std::string maison = variable("XDG_DATA_HOME");
  // With HOME unset as well, maison stays empty and is skipped below because it is not absolute.
  if (maison.empty() && !variable("HOME").empty()) maison = variable("HOME") + "/.local/share";
  if (std::filesystem::path(maison).is_absolute())
    dossiers.applications.emplace_back(std::filesystem::path(maison) / "applications");
  std::string systeme = variable("XDG_DATA_DIRS");
  if (systeme.empty()) systeme = "/usr/local/share:/usr/share";
  std::size_t debut = 0;
  // Splitting with <= also reads the last segment: "/a:/b" (size 5) yields "/a" (next start 3),
  // then "/b" (start 6, loop ends). Empty segments, as in "/a::/b", are dropped.
  while (debut <= systeme.size()) {
    const std::size_t fin = std::min(systeme.find(':', debut), systeme.size());
    const std::filesystem::path dossier = systeme.substr(debut, fin - debut);
    // A relative folder would depend on where the program was started from.
    if (dossier.is_absolute()) dossiers.applications.push_back(dossier / "applications");
    debut = fin + 1;
  }
  return dossiers;
}

// Tests pass their own Programmes and folders here; the reference must outlive the opener.
std::unique_ptr<Ouvreur> ouvreur_linux(Programmes& programmes, DossiersDuBureau dossiers) {
  return std::make_unique<OuvreurLinux>(programmes, std::move(dossiers));
}

Ouvreur& ouvreur_du_systeme() {
  // Built once, on the first call; the environment is read only then, so later changes to the XDG
  // variables are not seen.
  static const std::unique_ptr<Ouvreur> instance =
      ouvreur_linux(programmes_du_systeme(), dossiers_du_bureau());
  return *instance;
}

}  // namespace pseudonymisation
