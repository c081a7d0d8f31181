#include "commandes/corps.hpp"

#include "commandes/commande_inventaire.hpp"

namespace pseudonymisation::commandes {

CorpsDesCommandes corps_de_l_application() {
  CorpsDesCommandes c;
  c.etat = [](Contexte&, EtatHote& etat) -> Issue<VueEtat> { return vue_etat(etat); };
  c.interrompre = [](Contexte& contexte) -> Issue<Nul> {
    contexte.stop.demander();
    return Nul{};
  };
  c.menu_etat = [](Contexte& contexte, EtatMenu menu) -> Issue<Nul> {
    contexte.coquille.poser_etat_menu(menu);
    return Nul{};
  };
  c.inventorier = corps_inventorier();
  return c;
}

}  // namespace pseudonymisation::commandes
