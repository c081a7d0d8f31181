#!/usr/bin/env bash
# Fails when an #include breaks the order of the modules written in
# ARCHITECTURE.md: its two tables (engine, then application) list the modules
# lowest first, and a module may include itself and those listed before it
# in its own table; the application may include any engine module. Also
# fails when the engine includes the application, when the application
# includes the shell (src/lib), or when a folder of pseudonymisation/src or
# src holds code but has no row. Adding a module is adding its row.
set -euo pipefail
cd "$(dirname "$0")/.."

{
  find pseudonymisation/src src -type f \( -name '*.cpp' -o -name '*.hpp' \) 2>/dev/null | sort
} | awk '
  # First input: ARCHITECTURE.md, whose tables give the two orders.
  FNR == NR {
    if ($0 ~ /^## /) {
      table = ($0 ~ /^## Engine modules/) ? "moteur" : ($0 ~ /^## Application modules/) ? "application" : ""
      next
    }
    if (table != "" && match($0, /^\| *`[a-z0-9_]+`/)) {
      nom = substr($0, RSTART, RLENGTH)
      sub(/^\| *`/, "", nom); sub(/`$/, "", nom)
      if (nom in couche) {
        printf "ARCHITECTURE.md : le module %s a deux lignes\n", nom
        fautes++
      }
      couche[nom] = table
      rang[nom] = ++rangs[table]
    }
    next
  }
  # Then one path a line: the sources of the engine and of the application.
  {
    fichier = $0
    n = split(fichier, morceaux, "/")
    if (morceaux[1] == "pseudonymisation") { attendue = "moteur"; module = morceaux[3] }
    else { attendue = "application"; module = morceaux[2] }
    if (n < (attendue == "moteur" ? 4 : 3)) next  # a file beside the modules, not in one
    if (!(module in couche) || couche[module] != attendue) {
      if (!(module in signale)) {
        printf "%s : le module %s n\047a pas de ligne dans le tableau de ARCHITECTURE.md où il devrait être\n", fichier, module
        signale[module] = 1
        fautes++
      }
      next
    }
    while ((getline ligne < fichier) > 0) {
      if (ligne !~ /^[ \t]*#[ \t]*include[ \t]*"/) continue
      chemin = ligne
      sub(/^[ \t]*#[ \t]*include[ \t]*"/, "", chemin)
      sub(/".*$/, "", chemin)
      if (index(chemin, "/") == 0) continue  # beside the file: its own module
      cible = substr(chemin, 1, index(chemin, "/") - 1)
      if (!(cible in couche)) continue  # not one of our modules (a library header)
      if (cible == module) continue
      if (attendue == "moteur" && couche[cible] == "application") {
        printf "%s : #include \"%s\" : le moteur inclut l\047application\n", fichier, chemin
        fautes++
      } else if (attendue == "application" && cible == "lib") {
        printf "%s : #include \"%s\" : l\047application inclut la coquille (src/lib)\n", fichier, chemin
        fautes++
      } else if (couche[cible] == attendue && rang[cible] > rang[module]) {
        printf "%s : #include \"%s\" : %s inclut %s, qui vient après lui dans ARCHITECTURE.md\n", fichier, chemin, module, cible
        fautes++
      }
    }
    close(fichier)
  }
  END {
    if (rangs["moteur"] == 0 || rangs["application"] == 0) {
      print "ARCHITECTURE.md : tableau des modules introuvable"
      exit 1
    }
    exit fautes > 0 ? 1 : 0
  }
' ARCHITECTURE.md -
