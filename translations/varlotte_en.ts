<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="fr_FR">
    <context>
        <name>Varlotte</name>
        <message>
            <source>Veuillez remplir correctement les champs de la forme : hh:mm:ss (ex: 23:20:12 pour 23 heures 20 minutes et 12 secondes)</source>
            <translation>Please fill in the fields in the form hh:mm:ss (e.g. 23:20:12 for 23 hours 20 minutes and 12 seconds)</translation>
        </message>
        <message>
            <source>Error</source>
            <translation>Error</translation>
        </message>
        <message>
            <source>Oui</source>
            <translation>Yes</translation>
        </message>
        <message>
            <source>Non</source>
            <translation>No</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Fichiers CSV (*.csv)</source>
            <translation>CSV files (*.csv)</translation>
        </message>
        <message>
            <source>Impossible d'écrire dans « option.ini » (disque plein ou fichier protégé). Le comptage continue : les connexions terminées attendent et y seront enregistrées dès que l'écriture sera possible.</source>
            <translation>Cannot write to "option.ini" (disk full or file protected). Counting goes on: finished connections wait and will be recorded there as soon as writing is possible again.</translation>
        </message>
        <message>
            <source>Impossible d'écrire dans « tempo.ini ». Le comptage continue, mais si le programme s'arrêtait brutalement, la connexion en cours serait perdue.</source>
            <translation>Cannot write to "tempo.ini". Counting goes on, but if the program stopped suddenly, the current connection would be lost.</translation>
        </message>
        <message>
            <source>Il vaudrait mieux arrêter, le forfait est dépassé.</source>
            <translation>You had better stop: the plan is exceeded.</translation>
        </message>
        <message>
            <source>Connecté</source>
            <translation>Connected</translation>
        </message>
        <message>
            <source>Non connecté</source>
            <translation>Not connected</translation>
        </message>
        <message>
            <source>Oh</source>
            <translation>Oh</translation>
        </message>
        <message>
            <source>Sauver</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>Le forfait n'a pas pu être enregistré.</source>
            <translation>The plan could not be saved.</translation>
        </message>
        <message>
            <source>Le forfait a été enregistré, mais ses connexions n'ont pas pu être supprimées.</source>
            <translation>The plan was saved, but its connections could not be deleted.</translation>
        </message>
        <message>
            <source>Les paramètres ont été sauvé</source>
            <translation>The settings have been saved</translation>
        </message>
        <message>
            <source>Souhaitez vous  vraiment supprimer les enregistrements ?</source>
            <translation>Do you really want to delete the records?</translation>
        </message>
        <message>
            <source>Supression</source>
            <translation>Deletion</translation>
        </message>
        <message>
            <source>Les connexions n'ont pas pu être supprimées.</source>
            <translation>The connections could not be deleted.</translation>
        </message>
        <message>
            <source>Suppression</source>
            <translation>Deletion</translation>
        </message>
        <message>
            <source>Tout a été supprimé</source>
            <translation>Everything has been deleted</translation>
        </message>
        <message>
            <source>Vous commencez un nouveau mois de forfait, voulez vous supprimer toute les informations concernant le dernier mois ?</source>
            <translation>You are starting a new month of your plan. Do you want to delete all the information about last month?</translation>
        </message>
        <message>
            <source>Début du mois</source>
            <translation>Start of the month</translation>
        </message>
        <message>
            <source>Enregistrer ce forfait remet son mois à zéro et supprime toutes ses connexions enregistrées. Voulez-vous continuer ?</source>
            <translation>Saving this plan resets its month and deletes all of its recorded connections. Do you want to go on?</translation>
        </message>
        <message>
            <source>Indiquez le nom du forfait avant de l'enregistrer.</source>
            <translation>Enter the name of the plan before saving it.</translation>
        </message>
        <message>
            <source>Etes vous sûr de vouloir imprimer les connexions ?</source>
            <translation>Are you sure you want to print the connections?</translation>
        </message>
        <message>
            <source>Impression</source>
            <translation>Printing</translation>
        </message>
        <message>
            <source>Exporter en CSV</source>
            <translation>Export as CSV</translation>
        </message>
        <message>
            <source>Veuillez complèter correctement les champs</source>
            <translation>Please fill in the fields correctly</translation>
        </message>
        <message>
            <source>La liste des connexions est pleine (32767 connexions) : supprimez-en avant d'en ajouter.</source>
            <translation>The list of connections is full (32767 connections): delete some before adding more.</translation>
        </message>
        <message>
            <source>Le nom du forfait est trop long : 194 caractères au plus.</source>
            <translation>The plan name is too long: 194 characters at most.</translation>
        </message>
        <message>
            <source>Quitter</source>
            <translation>Quit</translation>
        </message>
        <message>
            <source>Une connexion est en cours de comptage : si vous quittez maintenant, elle ne sera pas comptée. Voulez-vous vraiment quitter ?</source>
            <translation>A connection is being counted: if you quit now, it will not be counted. Do you really want to quit?</translation>
        </message>
        <message>
            <source>Nom de dossier invalide</source>
            <translation>Invalid folder name</translation>
        </message>
        <message>
            <source>Erreur</source>
            <translation>Error</translation>
        </message>
        <message>
            <source>Le dossier du skin n'a pas pu être enregistré dans option.ini.</source>
            <translation>The skin folder could not be saved in option.ini.</translation>
        </message>
        <message>
            <source>Le skin est enregistré, mais le programme n'a pas pu être relancé : il sera appliqué au prochain démarrage.</source>
            <translation>The skin is saved, but the program could not be restarted: it will be applied at the next start.</translation>
        </message>
        <message>
            <source>Le nom « %1 » ne peut pas servir de nom de forfait : choisissez un autre nom.</source>
            <translation>The name "%1" cannot be used as a plan name: choose another name.</translation>
        </message>
        <message>
            <source>Aucune imprimante n'est disponible : les connexions ont été enregistrées dans le fichier %1</source>
            <translation>No printer is available: the connections were saved in the file %1</translation>
        </message>
        <message>
            <source>L'impression des connexions a échoué.</source>
            <translation>Printing the connections failed.</translation>
        </message>
        <message>
            <source>« %1 » est un fichier de données du compteur : l'export ne le remplace pas. Choisissez un autre fichier.</source>
            <translation>"%1" is one of the counter's data files: the export does not replace it. Choose another file.</translation>
        </message>
        <message>
            <source>Impossible d'écrire le fichier « %1 ».</source>
            <translation>Cannot write the file "%1".</translation>
        </message>
        <message>
            <source>Recherche l' IP de l'ordinateur hôte.</source>
            <translation>Looking up the IP address of the host.</translation>
        </message>
        <message>
            <source>IP de l'ordinateur hôte spécifié.</source>
            <translation>IP address of the host found.</translation>
        </message>
        <message>
            <source>En cours de connexion avec l'ordinateur hôte.</source>
            <translation>Connecting to the host.</translation>
        </message>
        <message>
            <source>La connexion avec l'ordinateur hôte est réussie.</source>
            <translation>Connected to the host.</translation>
        </message>
        <message>
            <source>Envoie une demande à l'ordinateur hôte.</source>
            <translation>Sending a request to the host.</translation>
        </message>
        <message>
            <source>La demande a été envoyé  avec succès.</source>
            <translation>The request was sent.</translation>
        </message>
        <message>
            <source>Reçoit une réponse de l'ordinateur hôte.</source>
            <translation>Receiving a response from the host.</translation>
        </message>
        <message>
            <source>Contacte avec l'ordinateur hôte réussi.</source>
            <translation>Response from the host received.</translation>
        </message>
        <message>
            <source>En cours de déconnexion avec l'ordinateur hôte.</source>
            <translation>Disconnecting from the host.</translation>
        </message>
        <message>
            <source>La déconnexion avec l'ordinateur hôte est réussie.</source>
            <translation>Disconnected from the host.</translation>
        </message>
        <message>
            <source>Varlotte : %1</source>
            <translation>varlotte: %1</translation>
        </message>
        <message>
            <source>Forfait %1 : dépassement prévu</source>
            <translation>Plan %1: overrun expected</translation>
        </message>
        <message>
            <source>Au rythme actuel, le temps du mois atteindra %1 le %2, pour un forfait de %3.</source>
            <translation>At the present pace, the month's time will reach %1 on %2, for a plan of %3.</translation>
        </message>
        <message>
            <source>Forfait %1 : %2 % utilisés</source>
            <translation>Plan %1: %2% used</translation>
        </message>
        <message>
            <source>Temps utilisé : %1 sur %2, temps restant : %3.</source>
            <translation>Time used: %1 of %2, time left: %3.</translation>
        </message>
        <message>
            <source>TT: %1 | T: %2 | TR: %3</source>
            <translation>Month: %1 | Now: %2 | Left: %3</translation>
        </message>
        <message>
            <source>%1 — hors forfait %2</source>
            <translation>%1 — beyond the plan %2</translation>
        </message>
        <message>
            <source>Volume du mois : %1</source>
            <translation>Month's data: %1</translation>
        </message>
        <message>
            <source> — reste %1</source>
            <translation> — %1 left</translation>
        </message>
        <message>
            <source>%1 Go</source>
            <translation>%1 GB</translation>
        </message>
        <message>
            <source>%1 Mo</source>
            <translation>%1 MB</translation>
        </message>
        <message>
            <source>Lundi</source>
            <translation>Monday</translation>
        </message>
        <message>
            <source>Mardi</source>
            <translation>Tuesday</translation>
        </message>
        <message>
            <source>Mercredi</source>
            <translation>Wednesday</translation>
        </message>
        <message>
            <source>Jeudi</source>
            <translation>Thursday</translation>
        </message>
        <message>
            <source>Vendredi</source>
            <translation>Friday</translation>
        </message>
        <message>
            <source>Samedi</source>
            <translation>Saturday</translation>
        </message>
        <message>
            <source>Dimanche</source>
            <translation>Sunday</translation>
        </message>
        <message>
            <source>La Semaine</source>
            <translation>Weekdays</translation>
        </message>
        <message>
            <source>Forfait : %1</source>
            <translation>Plan: %1</translation>
        </message>
        <message>
            <source>Mois du forfait : du %1 au %2</source>
            <translation>Plan month: %1 to %2</translation>
        </message>
        <message>
            <source>Temps utilisé : %1</source>
            <translation>Time used: %1</translation>
        </message>
        <message>
            <source>Temps restant : %1 sur %2</source>
            <translation>Time left: %1 of %2</translation>
        </message>
        <message>
            <source>Temps restant : sans forfait d'heures</source>
            <translation>Time left: no hours allowance</translation>
        </message>
        <message>
            <source>Hors forfait : %1</source>
            <translation>Beyond the plan: %1</translation>
        </message>
        <message>
            <source>Connexion en cours : oui</source>
            <translation>Connection open: yes</translation>
        </message>
        <message>
            <source>Connexion en cours : non</source>
            <translation>Connection open: no</translation>
        </message>
        <message>
            <source>Prévision fin de mois : %1, dépassement %2, %3</source>
            <translation>End-of-month forecast: %1, overrun %2, %3</translation>
        </message>
        <message>
            <source>Volume utilisé : %1 (reçu %2, envoyé %3)</source>
            <translation>Data used: %1 (received %2, sent %3)</translation>
        </message>
        <message>
            <source>Volume restant : %1 sur %2</source>
            <translation>Data left: %1 of %2</translation>
        </message>
        <message>
            <source>Prévision du volume fin de mois : %1, dépassement %2</source>
            <translation>End-of-month data forecast: %1, overrun %2</translation>
        </message>
        <message>
            <source>Volume restant : sans forfait de données</source>
            <translation>Data left: no data allowance</translation>
        </message>
        <message>
            <source>Prévision du volume fin de mois : %1</source>
            <translation>End-of-month data forecast: %1</translation>
        </message>
        <message>
            <source>Utilisation :
  varlotte                  lance le compteur
  varlotte --status [--json] [--plan NOM]
                            le mois du forfait en cours (ou de NOM) : temps utilisé, temps
                            restant, montant hors forfait, volume reçu et envoyé, volume
                            restant, prévision à la fin du mois
  varlotte --export-csv FICHIER [--plan NOM] [--month AAAA-MM]
                            les connexions (de NOM, du mois AAAA-MM) en CSV dans FICHIER
  varlotte --help           ce texte
  varlotte --version        la version du programme
Ces commandes lisent les fichiers du compteur sans jamais les modifier : --export-csv
refuse d'écrire sur « option.ini » ou « tempo.ini ».
</source>
            <translation>Usage:
  varlotte                  starts the counter
  varlotte --status [--json] [--plan NAME]
                            the month of the plan in use (or of NAME): time used, time
                            left, amount beyond the plan, data received and sent, data
                            left, forecast for the end of the month
  varlotte --export-csv FILE [--plan NAME] [--month YYYY-MM]
                            the connections (of NAME, of the month YYYY-MM) as CSV in FILE
  varlotte --help           this text
  varlotte --version        the program's version
These commands read the counter's files and never change them: --export-csv
refuses to write over "option.ini" or "tempo.ini".
</translation>
        </message>
        <message>
            <source>l'option %1 attend une valeur.</source>
            <translation>option %1 needs a value.</translation>
        </message>
        <message>
            <source>mois « %1 » illisible : écrivez-le AAAA-MM (par exemple 2026-12).</source>
            <translation>unreadable month "%1": write it YYYY-MM (for example 2026-12).</translation>
        </message>
        <message>
            <source>argument inconnu « %1 ».</source>
            <translation>unknown argument "%1".</translation>
        </message>
        <message>
            <source>--status et --export-csv ne vont pas ensemble.</source>
            <translation>--status and --export-csv do not go together.</translation>
        </message>
        <message>
            <source>indiquez --status ou --export-csv.</source>
            <translation>use --status or --export-csv.</translation>
        </message>
        <message>
            <source>--month ne sert qu'avec --export-csv.</source>
            <translation>--month only goes with --export-csv.</translation>
        </message>
        <message>
            <source>--json ne sert qu'avec --status.</source>
            <translation>--json only goes with --status.</translation>
        </message>
        <message>
            <source>aucun forfait en cours (dans %1).</source>
            <translation>no plan in use (in %1).</translation>
        </message>
        <message>
            <source>forfait « %1 » inconnu (dans %2).</source>
            <translation>unknown plan "%1" (in %2).</translation>
        </message>
        <message>
            <source>« %1 » est un fichier de données du compteur : l'export ne le remplace pas.</source>
            <translation>"%1" is one of the counter's data files: the export does not replace it.</translation>
        </message>
        <message>
            <source>impossible d'écrire le fichier « %1 ».</source>
            <translation>cannot write the file "%1".</translation>
        </message>
        <message>
            <source>Le site n'a pas pu être ouvert : aucun navigateur web ne l'a pris en charge. Son adresse : %1</source>
            <translation>The web site could not be opened: no web browser took it. Its address: %1</translation>
        </message>
        <message>
            <source>Le lecteur %1 n'est pas prêt.</source>
            <translation>The drive %1 is not ready.</translation>
        </message>
        <message>
            <source>Valable: oui</source>
            <translation>Valid: yes</translation>
        </message>
        <message>
            <source>Valable: non</source>
            <translation>Valid: no</translation>
        </message>
        <message>
            <source>Le fichier %1 n'a pas pu être écrit.</source>
            <translation>The file %1 could not be written.</translation>
        </message>
        <message>
            <source>Varlotte Qyr par Ondine Marsac</source>
            <translation>Varlotte Qyr by Ondine Marsac</translation>
        </message>
        <message>
            <source>Temps Total de %1 : %2       Prix à payer : %3€</source>
            <translation>Total time of %1: %2       To pay: %3€</translation>
        </message>
        <message>
            <source>Forfait %1 : %2 % du volume utilisés</source>
            <translation>Plan %1: %2 % of the data used</translation>
        </message>
        <message>
            <source>Volume utilisé : %1 sur %2, volume restant : %3.</source>
            <translation>Data used: %1 of %2, data left: %3.</translation>
        </message>
        <message>
            <source>Forfait %1 : dépassement du volume prévu</source>
            <translation>Plan %1: data overrun expected</translation>
        </message>
        <message>
            <source>Au rythme actuel, le volume du mois atteindra %1 le %2, pour un forfait de %3.</source>
            <translation>At the current pace, the month's data will reach %1 on %2, for an allowance of %3.</translation>
        </message>
    </context>
    <context>
        <name>vq::AboutBox</name>
        <message>
            <source>Créateur</source>
            <translation>Creator</translation>
        </message>
        <message>
            <source>Concepteur</source>
            <translation>Designer</translation>
        </message>
        <message>
            <source>Créé par Ondine Marsac</source>
            <translation>Created by Ondine Marsac</translation>
        </message>
        <message>
            <source>Aide, skins et info sur :</source>
            <translation>Help, skins and news at:</translation>
        </message>
        <message>
            <source>Fermer</source>
            <translation>Close</translation>
        </message>
    </context>
    <context>
        <name>vq::MainWindow</name>
        <message>
            <source>Temps de connexion</source>
            <translation>Connection time</translation>
        </message>
        <message>
            <source>Nom du forfait</source>
            <translation>Plan name</translation>
        </message>
        <message>
            <source>Options</source>
            <translation>Options</translation>
        </message>
        <message>
            <source>Forfait</source>
            <translation>Plan</translation>
        </message>
        <message>
            <source>h</source>
            <translation>h</translation>
        </message>
        <message>
            <source>Début du mois le</source>
            <translation>Month starts on</translation>
        </message>
        <message>
            <source>Payant</source>
            <translation>Paid</translation>
        </message>
        <message>
            <source>€ la 1ère min</source>
            <translation>€ 1st minute</translation>
        </message>
        <message>
            <source>€ la min</source>
            <translation>€ per min</translation>
        </message>
        <message>
            <source>Gratuit</source>
            <translation>Free</translation>
        </message>
        <message>
            <source>de</source>
            <translation>from</translation>
        </message>
        <message>
            <source>à</source>
            <translation>to</translation>
        </message>
        <message>
            <source>Payant le :</source>
            <translation>Paid on:</translation>
        </message>
        <message>
            <source>Facturation hors forfait :</source>
            <translation>Billed beyond plan:</translation>
        </message>
        <message>
            <source>€</source>
            <translation>€</translation>
        </message>
        <message>
            <source>Total du mois</source>
            <translation>Month total</translation>
        </message>
        <message>
            <source>Reste du forfait</source>
            <translation>Plan left</translation>
        </message>
        <message>
            <source>Forfait en cours</source>
            <translation>Current plan</translation>
        </message>
        <message>
            <source>Modifier les connexions</source>
            <translation>Edit the connections</translation>
        </message>
        <message>
            <source>Imprimer les connexions</source>
            <translation>Print the connections</translation>
        </message>
        <message>
            <source>Supprimer les connexions</source>
            <translation>Delete the connections</translation>
        </message>
        <message>
            <source>Changer de skin</source>
            <translation>Change skin</translation>
        </message>
        <message>
            <source>A propos...</source>
            <translation>About...</translation>
        </message>
        <message>
            <source>Réduire</source>
            <translation>Minimize</translation>
        </message>
        <message>
            <source>Quitter</source>
            <translation>Quit</translation>
        </message>
        <message>
            <source>Enregistrer ce forfait</source>
            <translation>Save this plan</translation>
        </message>
        <message>
            <source>Volume (Go)</source>
            <translation>Data (GB)</translation>
        </message>
    </context>
    <context>
        <name>vq::MonthChartView</name>
        <message>
            <source>Forfait : %1</source>
            <translation>Plan: %1</translation>
        </message>
        <message>
            <source>Total du mois (trait plein), prévision (tirets)</source>
            <translation>Month total (solid line), forecast (dashes)</translation>
        </message>
        <message>
            <source>Temps de connexion par jour</source>
            <translation>Connection time per day</translation>
        </message>
        <message>
            <source>%1 Mo</source>
            <translation>%1 MB</translation>
        </message>
        <message>
            <source>%1 Go</source>
            <translation>%1 GB</translation>
        </message>
        <message>
            <source>Volume par jour</source>
            <translation>Data per day</translation>
        </message>
    </context>
    <context>
        <name>vq::RecordsWindow</name>
        <message>
            <source>Modification</source>
            <translation>Edit</translation>
        </message>
        <message>
            <source>Temps passé :</source>
            <translation>Time spent:</translation>
        </message>
        <message>
            <source>Heure de départ:</source>
            <translation>Start time:</translation>
        </message>
        <message>
            <source>Date :</source>
            <translation>Date:</translation>
        </message>
        <message>
            <source>Connexion:</source>
            <translation>Connection:</translation>
        </message>
        <message>
            <source>Ajouter</source>
            <translation>Add</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Modifier</source>
            <translation>Edit</translation>
        </message>
        <message>
            <source>Supprimer</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>Sortir</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>Exporter en CSV…</source>
            <translation>Export as CSV…</translation>
        </message>
        <message>
            <source>Exporter ce forfait et ce mois en CSV…</source>
            <translation>Export this plan and month as CSV…</translation>
        </message>
        <message>
            <source>Classer par date (la plus récente en bas)</source>
            <translation>Sort by date (most recent at the bottom)</translation>
        </message>
        <message>
            <source>   Temps               Départ                 Date                   Connexion </source>
            <translation>   Time                Start                  Date                   Connection </translation>
        </message>
        <message>
            <source>Volume</source>
            <translation>Data</translation>
        </message>
        <message>
            <source>inconnu</source>
            <translation>unknown</translation>
        </message>
    </context>
    <context>
        <name>vq::SkinChooser</name>
        <message>
            <source>Skins</source>
            <translation>Skins</translation>
        </message>
        <message>
            <source>Ok</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Sortir</source>
            <translation>Close</translation>
        </message>
        <message>
            <source>Lecteur</source>
            <translation>Drive</translation>
        </message>
        <message>
            <source>Dossiers</source>
            <translation>Folders</translation>
        </message>
        <message>
            <source>Skin valable</source>
            <translation>Valid skin</translation>
        </message>
    </context>
    <context>
        <name>vq::StatisticsWindow</name>
        <message>
            <source>« %1 »</source>
            <translation>"%1"</translation>
        </message>
        <message>
            <source>%1 h</source>
            <translation>%1 h</translation>
        </message>
        <message>
            <source>Statistiques</source>
            <translation>Statistics</translation>
        </message>
        <message>
            <source>du %1 au %2</source>
            <translation>from %1 to %2</translation>
        </message>
        <message>
            <source>Aucun forfait en cours</source>
            <translation>No plan in use</translation>
        </message>
        <message>
            <source>Choisissez ou enregistrez un forfait dans la fenêtre principale pour voir ses statistiques.</source>
            <translation>Choose or save a plan in the main window to see its statistics.</translation>
        </message>
        <message>
            <source>Forfait %1 : mois %2</source>
            <translation>Plan %1: month %2</translation>
        </message>
        <message>
            <source>Aucune connexion n'est enregistrée pour ce forfait %1.</source>
            <translation>No connection is recorded for this plan %1.</translation>
        </message>
        <message>
            <source>Temps utilisé : %1 sur %2</source>
            <translation>Time used: %1 of %2</translation>
        </message>
        <message>
            <source>Temps utilisé : %1 (sans forfait d'heures)</source>
            <translation>Time used: %1 (no hour allowance)</translation>
        </message>
        <message>
            <source>Prévision fin de mois : %1, dépassement %2</source>
            <translation>Forecast at month end: %1, overrun %2</translation>
        </message>
        <message>
            <source>Hors forfait : %1 maintenant, %2 prévus en fin de mois</source>
            <translation>Beyond the plan: %1 now, %2 expected at month end</translation>
        </message>
        <message>
            <source>Temps</source>
            <translation>Time</translation>
        </message>
        <message>
            <source>Volume</source>
            <translation>Data</translation>
        </message>
        <message>
            <source>Aucun volume n'est mesuré pour ce forfait %1.</source>
            <translation>No data is measured for this plan %1.</translation>
        </message>
        <message>
            <source>Volume utilisé : %1 sur %2</source>
            <translation>Data used: %1 of %2</translation>
        </message>
        <message>
            <source>Volume utilisé : %1 (sans forfait de volume)</source>
            <translation>Data used: %1 (no data allowance)</translation>
        </message>
        <message>
            <source>Connexions du mois sans volume connu : %1</source>
            <translation>Connections of the month without a known volume: %1</translation>
        </message>
    </context>
    <context>
        <name>vq::TrayMenu</name>
        <message>
            <source>Ouvrir</source>
            <translation>Open</translation>
        </message>
        <message>
            <source>Statistiques</source>
            <translation>Statistics</translation>
        </message>
        <message>
            <source>Lancer à l'ouverture de session</source>
            <translation>Start when I log in</translation>
        </message>
        <message>
            <source>Aide</source>
            <translation>Help</translation>
        </message>
        <message>
            <source>Concepteur</source>
            <translation>Designer</translation>
        </message>
        <message>
            <source>Quitter</source>
            <translation>Quit</translation>
        </message>
    </context>
    <context>
        <name>vq::UpdateWindow</name>
        <message>
            <source>Mise à jour</source>
            <translation>Update</translation>
        </message>
        <message>
            <source>Une mise à jour est disponible :</source>
            <translation>An update is available:</translation>
        </message>
        <message>
            <source>En attente...</source>
            <translation>Waiting...</translation>
        </message>
        <message>
            <source>Mettre à jour</source>
            <translation>Update</translation>
        </message>
        <message>
            <source>Ne plus me demander</source>
            <translation>Don't ask me again</translation>
        </message>
        <message>
            <source>Veuillez patientez, la mise à jour est en train de s'effectuer...</source>
            <translation>Please wait, the update is being installed...</translation>
        </message>
    </context>
</TS>
