# Writes ENTREE's bytes into SORTIE as a C++ string_view named SYMBOLE.
file(READ ${ENTREE} contenu HEX)
string(LENGTH "${contenu}" longueur_hex)
math(EXPR taille "${longueur_hex} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," octets "${contenu}")
file(WRITE ${SORTIE} "// Generated from ${ENTREE}; do not edit.\n#include <string_view>\n"
  "namespace {\nconstexpr char octets_${SYMBOLE}[] = {${octets} 0};\n}\n"
  "extern const std::string_view ${SYMBOLE};\n"
  "const std::string_view ${SYMBOLE}(octets_${SYMBOLE}, ${taille});\n")
