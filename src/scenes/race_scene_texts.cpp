// The tutorial's lesson texts, step by step. Each step's wording matches what dismissing it does:
// the move the lesson then accepts, or the timed introduction that follows.

#include "scenes/race_scene_build.hpp"

namespace gr::race_scene {

// Builds a fresh pair on each call, English first and French second, the order that every entry in
// this file keeps. The text is a template: -X- stands for the speed wanted across and -Y- for the
// speed wanted up, so with 1 and 2 filled in, the English reads "a speed of 1 across and 2 up".
// Both languages must carry both marks in exactly this spelling, because a mark that is altered in
// translation no longer matches the one being replaced and the player would see it as it stands.
Words WrongMoveText() {
    return {"Not this point! The lesson wants a speed of -X- across and -Y- up. Try again.",
            "Pas ce point ! La leçon demande une vitesse de -X- en largeur et -Y- en hauteur. "
            "Réessayez."};
}

// Kept apart from the LessonSteps list, so it takes no step number and changing it moves no other
// text. Its round agrees with the moves the lesson asks for: steps 6, 9, 10, 12, 18, 22 and 24 ask
// for one each (7), step 25 for three (10), steps 26 to 29 for one each (14), step 30 for three
// (17) and step 31 for two (19). The tap that goes back to the last position is therefore the
// twentieth.
Words Round20Text() {
    return {"Tap your last position on the track, the ring just before the exit.",
            "Touchez votre dernière position sur la piste, l'anneau juste avant la sortie."};
}

// A step is known only by its place in the list: step n is at index n - 1, so step 6, which starts
// the race, is at index 5 and step 37 at index 36. Adding, removing or swapping an entry renumbers
// those after it, and the text then no longer fits the move or introduction tied to that number.
// Steps are not rounds either: several only explain, while steps 25, 30 and 31 cover more than one
// move.
const std::vector<Words>& LessonSteps() {
    // Filled on the first call and kept until the program ends, so later calls build nothing. Each
    // entry holds both languages, which lets one list serve either of them. Neighbouring string
    // pieces join into one sentence with no space added, hence the space before a closing quote
    // where a sentence runs on. The comma between the languages matters: without it the French
    // would be glued to the English.
    static const std::vector<Words> steps = {
        // 1-6: introduction; step 6 starts the race.
        {"Welcome to the race school! Tap the screen to go on.",
         "Bienvenue à l'école de pilotage ! Touchez l'écran pour continuer."},
        {"You drive the blue car. Each turn you choose where it goes next.",
         "Vous pilotez la voiture bleue. À chaque tour, vous choisissez où elle va."},
        {"Drive a full lap and cross the checkered line to finish.",
         "Faites un tour complet et franchissez la ligne à damier pour finir."},
        {"Here come your three rivals, the computer cars.",
         "Voici vos trois adversaires, les voitures de l'ordinateur."},
        {"In a real race a clock limits each turn. Today you have all the time you need.",
         "En course, une horloge limite chaque tour. Aujourd'hui, prenez tout votre temps."},
        {"The race starts now. The rings around your car show where it can go. Tap the ring "
         "just ahead of your car.",
         "La course commence. Les anneaux autour de votre voiture montrent où elle peut aller. "
         "Touchez l'anneau juste devant."},
        // 7-11: speed carries over.
        {"Well done! Your car keeps its speed from one move to the next.",
         "Bravo ! Votre voiture garde sa vitesse d'un coup à l'autre."},
        {"The rings now surround the point your speed carries you to: the middle one keeps "
         "your speed.",
         "Les anneaux entourent le point où votre vitesse vous mène : celui du milieu la "
         "garde."},
        {"Speed up: tap the ring ahead of the middle one.",
         "Accélérez : touchez l'anneau devant celui du milieu."},
        {"Once more: speed up with the front ring.",
         "Encore une fois : accélérez avec l'anneau de devant."},
        {"You are fast now. A bend is coming: brake and turn in time.",
         "Vous allez vite. Un virage arrive : freinez et tournez à temps."},
        // 12-18: the first bend.
        {"Tap the ring at the bottom left: you turn right and brake a little.",
         "Touchez l'anneau en bas à gauche : vous tournez à droite en freinant un peu."},
        {"Each ring changes your speed by one step at most, across and along.",
         "Chaque anneau change votre vitesse d'un cran au plus, en largeur et en longueur."},
        {"Too fast into a bend and you leave the track: that costs a shield unit.",
         "Trop vite dans un virage et vous sortez de la piste : cela coûte du bouclier."},
        {"Brake early: better slow in the bend than out of it.",
         "Freinez tôt : mieux vaut lent dans le virage que dehors."},
        {"The fewer moves you need, the better your result.",
         "Moins vous faites de coups, meilleur est votre résultat."},
        {"Your rivals move once each turn, at the same time as you.",
         "Vos adversaires jouent un coup à chaque tour, en même temps que vous."},
        {"Keep turning: tap the bottom-left ring again.",
         "Continuez à tourner : touchez encore l'anneau en bas à gauche."},
        // 19-24: trail and markers.
        {"Good. The line behind your car shows the path you took.",
         "Bien. La ligne derrière votre voiture montre votre trajet."},
        {"The dots on it are your past positions.",
         "Les points sur cette ligne sont vos positions passées."},
        {"Use them to judge your speed: far apart means fast.",
         "Servez-vous-en pour juger votre vitesse : écartés, c'est rapide."},
        {"Turn once more with the bottom-left ring.",
         "Tournez encore avec l'anneau en bas à gauche."},
        {"You are going straight down the track now.",
         "Vous descendez maintenant la piste tout droit."},
        {"Start the next bend: tap the ring on the left.",
         "Entamez le virage suivant : touchez l'anneau de gauche."},
        // 25-31: moves on your own.
        {"Now three moves on your own: tap the top-left ring three times.",
         "Trois coups seul maintenant : touchez trois fois l'anneau en haut à gauche."},
        {"Brake: tap the ring on the right of the middle one.",
         "Freinez : touchez l'anneau à droite de celui du milieu."},
        {"Turn up and brake: tap the top-right ring.",
         "Remontez en freinant : touchez l'anneau en haut à droite."},
        {"Tap the ring above the middle one.", "Touchez l'anneau au-dessus de celui du milieu."},
        {"Top-right ring again.", "De nouveau l'anneau en haut à droite."},
        {"Three moves on your own: the bottom-right ring twice, then the right or bottom-right "
         "ring.",
         "Trois coups seul : deux fois l'anneau en bas à droite, puis celui de droite ou d'en "
         "bas à droite."},
        {"Now a mistake on purpose: tap the ring on the right twice and watch.",
         "Maintenant une erreur exprès : touchez deux fois l'anneau de droite et regardez."},
        // 32-33: back to a position, then the finish.
        {"You left the track! Tap your last position before the exit to go back there.",
         "Vous êtes sorti de la piste ! Touchez votre dernière position avant la sortie pour y "
         "revenir."},
        {"Back on the track, with the speed you had there. Cross the finish line: tap the "
         "middle ring.",
         "De retour sur la piste, avec la vitesse d'alors. Franchissez la ligne : touchez "
         "l'anneau du milieu."},
        // 34-37: the end.
        {"You crossed the finish line! The race is over.",
         "Vous avez franchi la ligne d'arrivée ! La course est terminée."},
        {"Beat one rival for bronze, two for silver, all three for gold.",
         "Battez un adversaire pour le bronze, deux pour l'argent, les trois pour l'or."},
        {"Each race uses oil and each exit costs shield: refill both in the garage.",
         "Chaque course use de l'huile et chaque sortie du bouclier : rechargez-les au garage."},
        {"You are ready to race! Open the menu to go on.",
         "Vous êtes prêt à courir ! Ouvrez le menu pour continuer."},
    };
    // Hands out the shared list itself, not a copy. The reference stays valid after the call only
    // because the list is static; an ordinary local would be destroyed here and leave the caller
    // with a dangling reference.
    return steps;
}

}  // namespace gr::race_scene
