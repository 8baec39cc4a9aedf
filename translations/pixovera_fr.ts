<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AboutViewController</name>
    <message>
        <source>About Pixovera</source>
        <translation>À propos de Pixovera</translation>
    </message>
    <message>
        <source>Data folder</source>
        <translation>Dossier des données</translation>
    </message>
    <message>
        <source>Licences</source>
        <translation>Licences</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>FeedViewController</name>
    <message>
        <source>See all</source>
        <translation>Tout voir</translation>
    </message>
    <message>
        <source>Every picture made here</source>
        <translation>Toutes les images créées ici</translation>
    </message>
</context>
<context>
    <name>LibraryDetailView</name>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Run Again</source>
        <translation>Relancer</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Carré</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Paysage</translation>
    </message>
    <message>
        <source>Style: %1</source>
        <translation>Style : %1</translation>
    </message>
    <message>
        <source>Model: %1</source>
        <translation>Modèle : %1</translation>
    </message>
    <message>
        <source>Shape: %1</source>
        <translation>Format : %1</translation>
    </message>
    <message>
        <source>Made: %1</source>
        <translation>Créée : %1</translation>
    </message>
    <message>
        <source>Published to the feed</source>
        <translation>Publiée dans le fil</translation>
    </message>
    <message>
        <source>Private</source>
        <translation>Privée</translation>
    </message>
</context>
<context>
    <name>LibraryViewController</name>
    <message>
        <source>Library</source>
        <translation>Bibliothèque</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Picture deleted</source>
        <translation>Image supprimée</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Search prompts and styles</source>
        <translation>Rechercher prompts et styles</translation>
    </message>
    <message>
        <source>Search pictures</source>
        <translation>Rechercher des images</translation>
    </message>
    <message>
        <source>Style filter</source>
        <translation>Filtre de style</translation>
    </message>
    <message>
        <source>All styles</source>
        <translation>Tous les styles</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>The pictures could not be read.</source>
        <translation>Les images n’ont pas pu être lues.</translation>
    </message>
    <message>
        <source>No pictures match</source>
        <translation>Aucune image ne correspond</translation>
    </message>
    <message>
        <source>No pictures yet</source>
        <translation>Pas encore d’images</translation>
    </message>
    <message>
        <source>Delete this picture?</source>
        <translation>Supprimer cette image ?</translation>
    </message>
    <message>
        <source>It is removed from this installation&apos;s library.</source>
        <translation>Elle sera retirée de la bibliothèque de cette installation.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>The picture could not be deleted.</source>
        <translation>L’image n’a pas pu être supprimée.</translation>
    </message>
</context>
<context>
    <name>OptionalViewSheet</name>
    <message>
        <source>Done</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>More information</source>
        <translation>Plus d’informations</translation>
    </message>
</context>
<context>
    <name>Pixovera</name>
    <message>
        <source>Feed</source>
        <translation>Fil</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>Pixovera quit unexpectedly</source>
        <translation>Pixovera s’est fermé de façon inattendue</translation>
    </message>
    <message>
        <source>A report was saved to %1.</source>
        <translation>Un rapport a été enregistré dans %1.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Tabs</source>
        <translation>Onglets</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>Watercolor</source>
        <translation>Aquarelle</translation>
    </message>
    <message>
        <source>Cartoon</source>
        <translation>Cartoon</translation>
    </message>
    <message>
        <source>Cinema</source>
        <translation>Cinéma</translation>
    </message>
    <message>
        <source>Tattoo</source>
        <translation>Tatouage</translation>
    </message>
    <message>
        <source>Tarot</source>
        <translation>Tarot</translation>
    </message>
    <message>
        <source>Figure</source>
        <translation>Figurine</translation>
    </message>
    <message>
        <source>Funko</source>
        <translation>Funko</translation>
    </message>
    <message>
        <source>Emoji</source>
        <translation>Émoji</translation>
    </message>
    <message>
        <source>Invite</source>
        <translation>Invitation</translation>
    </message>
    <message>
        <source>Ghibli</source>
        <translation>Ghibli</translation>
    </message>
    <message>
        <source>Fashion</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Comic</source>
        <translation>BD</translation>
    </message>
    <message>
        <source>Doll</source>
        <translation>Poupée</translation>
    </message>
    <message>
        <source>Album Art</source>
        <translation>Pochette</translation>
    </message>
    <message>
        <source>Lego</source>
        <translation>Lego</translation>
    </message>
    <message>
        <source>In progress</source>
        <translation>En cours</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Rating</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>%1 of 5 stars</source>
        <translation>%1 étoiles sur 5</translation>
    </message>
    <message>
        <source>Enjoying %1?</source>
        <translation>Vous aimez %1&#xa0;?</translation>
    </message>
    <message>
        <source>Tap a star to rate it.</source>
        <translation>Touchez une étoile pour noter.</translation>
    </message>
    <message>
        <source>Not Now</source>
        <translation>Plus tard</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Refreshing</source>
        <translation>Actualisation</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Copy Link</source>
        <translation>Copier le lien</translation>
    </message>
    <message>
        <source>Open Link</source>
        <translation>Ouvrir le lien</translation>
    </message>
    <message>
        <source>Saved!</source>
        <translation>Enregistré&#xa0;!</translation>
    </message>
    <message>
        <source>Added your creation to camera roll</source>
        <translation>Votre création a été ajoutée à vos images</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Error: Could not save</source>
        <translation>Erreur&#xa0;: enregistrement impossible</translation>
    </message>
    <message>
        <source>Are you ready to create your first AI artwork?</source>
        <translation>Prêt à créer votre première œuvre IA&#xa0;?</translation>
    </message>
    <message>
        <source>Are you enjoying your AI generations?</source>
        <translation>Vos créations IA vous plaisent-elles&#xa0;?</translation>
    </message>
    <message>
        <source>Yes, lets do it!</source>
        <translation>Oui, allons-y&#xa0;!</translation>
    </message>
    <message>
        <source>Yes, I love it!</source>
        <translation>Oui, j’adore&#xa0;!</translation>
    </message>
    <message>
        <source>Not sure yet</source>
        <translation>Je ne sais pas encore</translation>
    </message>
    <message>
        <source>No, I have some issues</source>
        <translation>Non, j’ai des soucis</translation>
    </message>
    <message>
        <source>Share with a friend</source>
        <translation>Partager avec un ami</translation>
    </message>
    <message>
        <source>Submit feedback</source>
        <translation>Donner votre avis</translation>
    </message>
    <message>
        <source>Review on App Store</source>
        <translation>Évaluer sur l’App Store</translation>
    </message>
    <message>
        <source>Remove Watermark</source>
        <translation>Retirer le filigrane</translation>
    </message>
    <message>
        <source>Try out Loomwise</source>
        <translation>Essayer Loomwise</translation>
    </message>
    <message>
        <source>Contact Us</source>
        <translation>Nous contacter</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Mail not configured</source>
        <translation>Messagerie non configurée</translation>
    </message>
    <message>
        <source>You don&apos;t seem to have mail configured on your phone. Try sending an email to</source>
        <translation>Aucune messagerie ne semble configurée sur votre appareil. Écrivez-nous directement à</translation>
    </message>
    <message>
        <source> directly</source>
        <translation>.</translation>
    </message>
    <message>
        <source>Send Suggestion</source>
        <translation>Envoyer une suggestion</translation>
    </message>
    <message>
        <source>Send us feedback on what you&apos;d like to see in the app</source>
        <translation>Dites-nous ce que vous aimeriez voir dans l’appli</translation>
    </message>
    <message>
        <source>Enter suggestion</source>
        <translation>Votre suggestion</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Run again</source>
        <translation>Relancer</translation>
    </message>
    <message>
        <source>Save ↓</source>
        <translation>Enregistrer ↓</translation>
    </message>
    <message>
        <source>Share ⌘</source>
        <translation>Partager ⌘</translation>
    </message>
    <message>
        <source>Write this prompt on the generator tab</source>
        <translation>Utiliser ce prompt dans le générateur</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Save to your Pictures folder</source>
        <translation>Enregistrer dans le dossier Images</translation>
    </message>
    <message>
        <source>Share a link to Pixovera with this picture</source>
        <translation>Partager un lien vers Pixovera avec cette image</translation>
    </message>
    <message>
        <source>Loading picture</source>
        <translation>Chargement de l’image</translation>
    </message>
    <message>
        <source> in </source>
        <translation> · </translation>
    </message>
    <message>
        <source>Global</source>
        <translation>Mondial</translation>
    </message>
    <message>
        <source>My History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>Feed scope</source>
        <translation>Affichage du fil</translation>
    </message>
    <message>
        <source>The feed could not be loaded.</source>
        <translation>Impossible de charger le fil.</translation>
    </message>
    <message>
        <source>Make a generation to see your history here</source>
        <translation>Créez une image pour voir votre historique ici</translation>
    </message>
    <message>
        <source>Generating your art now...</source>
        <translation>Création de votre œuvre…</translation>
    </message>
    <message>
        <source>Generating...</source>
        <translation>Génération…</translation>
    </message>
    <message>
        <source>Working our magic...</source>
        <translation>Un peu de magie…</translation>
    </message>
    <message>
        <source>Crafting your masterpiece...</source>
        <translation>Votre chef-d’œuvre prend forme…</translation>
    </message>
    <message>
        <source>Firing up our generator...</source>
        <translation>Démarrage du générateur…</translation>
    </message>
    <message>
        <source>Making your creation...</source>
        <translation>Création en cours…</translation>
    </message>
    <message>
        <source>Improve</source>
        <translation>Améliorer</translation>
    </message>
    <message>
        <source>Put this prompt back into the prompt field</source>
        <translation>Remettre ce prompt dans le champ de saisie</translation>
    </message>
    <message>
        <source>Describe how to improve this picture</source>
        <translation>Décrire comment améliorer cette image</translation>
    </message>
    <message>
        <source>Save to your Pictures folder (Ctrl+S)</source>
        <translation>Enregistrer dans le dossier Images (Ctrl+S)</translation>
    </message>
    <message>
        <source>Generating</source>
        <translation>Génération en cours</translation>
    </message>
    <message>
        <source>Check out this art I made with this app called Pixovera</source>
        <translation>Regarde cette image que j’ai créée avec l’appli Pixovera</translation>
    </message>
    <message>
        <source>Create your own art</source>
        <translation>Créez votre propre œuvre</translation>
    </message>
    <message>
        <source>Enter your own prompt</source>
        <translation>Saisissez votre propre prompt</translation>
    </message>
    <message>
        <source>Describe a scene to generate</source>
        <translation>Décrivez une scène à générer</translation>
    </message>
    <message>
        <source>Write a new prompt</source>
        <translation>Écrivez un nouveau prompt</translation>
    </message>
    <message>
        <source>Your AI generation contained content that may not be suitable for all audiences. Please try again.</source>
        <translation>Votre création IA contenait des éléments qui pourraient ne pas convenir à tous les publics. Veuillez réessayer.</translation>
    </message>
    <message>
        <source>Please keep in mind your AI generations are viewable on the global feed. Your submitted AI content may not be suitable for all audiences.</source>
        <translation>N’oubliez pas que vos créations IA sont visibles dans le fil mondial. Le contenu que vous avez envoyé pourrait ne pas convenir à tous les publics.</translation>
    </message>
    <message>
        <source>Generator</source>
        <translation>Générateur</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Générer</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Avis</translation>
    </message>
    <message>
        <source>Tell us how you like Pixovera</source>
        <translation>Dites-nous ce que vous pensez de Pixovera</translation>
    </message>
    <message>
        <source>Styles</source>
        <translation>Styles</translation>
    </message>
    <message>
        <source>Sample prompts</source>
        <translation>Exemples de prompts</translation>
    </message>
    <message>
        <source>Improve your generation</source>
        <translation>Améliorez votre création</translation>
    </message>
    <message>
        <source>Pixovera High Traffic Warning</source>
        <translation>Pixovera est très sollicité</translation>
    </message>
    <message>
        <source>Our service is currently experiencing unusually high generation volumes. Please try again later.</source>
        <translation>Notre service reçoit actuellement un nombre inhabituel de demandes. Veuillez réessayer plus tard.</translation>
    </message>
    <message>
        <source>Failed to generate image</source>
        <translation>Impossible de générer l’image</translation>
    </message>
    <message>
        <source>Unfortunately there was an error generating your image. Please try again later.</source>
        <translation>Une erreur s’est malheureusement produite lors de la génération de votre image. Veuillez réessayer plus tard.</translation>
    </message>
    <message>
        <source>Sensitive Content Detected</source>
        <translation>Contenu sensible détecté</translation>
    </message>
    <message>
        <source>Start writing your first prompt here</source>
        <translation>Écrivez votre premier prompt ici</translation>
    </message>
    <message>
        <source>Fantasy</source>
        <translation>Fantasy</translation>
    </message>
    <message>
        <source>Landscapes</source>
        <translation>Paysages</translation>
    </message>
    <message>
        <source>Cartoons</source>
        <translation>Dessins animés</translation>
    </message>
    <message>
        <source>Funny Art</source>
        <translation>Humour</translation>
    </message>
    <message>
        <source>Business Logo</source>
        <translation>Logo d’entreprise</translation>
    </message>
    <message>
        <source>Invitations</source>
        <translation>Invitations</translation>
    </message>
    <message>
        <source>Anime</source>
        <translation>Anime</translation>
    </message>
    <message>
        <source>Sci-Fi</source>
        <translation>Science-fiction</translation>
    </message>
    <message>
        <source>Nature</source>
        <translation>Nature</translation>
    </message>
    <message>
        <source>Interior Design</source>
        <translation>Décoration</translation>
    </message>
    <message>
        <source>Food</source>
        <translation>Cuisine</translation>
    </message>
    <message>
        <source>Animals</source>
        <translation>Animaux</translation>
    </message>
    <message>
        <source>Cars</source>
        <translation>Voitures</translation>
    </message>
    <message>
        <source>Continue →</source>
        <translation>Continuer →</translation>
    </message>
    <message>
        <source>What kind of art do you want to create?</source>
        <translation>Quel type d’art voulez-vous créer&#xa0;?</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>Welcome to Pixovera</source>
        <translation>Bienvenue sur Pixovera</translation>
    </message>
    <message>
        <source>Fast Art Generation</source>
        <translation>Création express</translation>
    </message>
    <message>
        <source>Generate beautiful AI art in an instant. We use the most powerful models available to imagine your ideas.</source>
        <translation>Créez en un instant de superbes images IA. Nous utilisons les modèles les plus puissants pour donner vie à vos idées.</translation>
    </message>
    <message>
        <source>Fine-Tuned Styles</source>
        <translation>Des styles soignés</translation>
    </message>
    <message>
        <source>Make your ideas ready for use with dozens of styles to choose from.</source>
        <translation>Donnez forme à vos idées avec des dizaines de styles au choix.</translation>
    </message>
    <message>
        <source>Global Feed</source>
        <translation>Fil mondial</translation>
    </message>
    <message>
        <source>Need inspiration? Browse creativity from around the world to find your next great idea.</source>
        <translation>Besoin d’inspiration&#xa0;? Parcourez des créations du monde entier pour trouver votre prochaine grande idée.</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Carré</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Paysage</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Keep new pictures private</source>
        <translation>Garder les nouvelles images privées</translation>
    </message>
    <message>
        <source>Cancel generation</source>
        <translation>Annuler la création</translation>
    </message>
    <message>
        <source>Stop making this picture (Esc)</source>
        <translation>Arrêter la création de cette image (Échap)</translation>
    </message>
    <message>
        <source>Kept private: only in your library</source>
        <translation>Privée : seulement dans votre bibliothèque</translation>
    </message>
    <message>
        <source>Added your creation to your Pictures folder</source>
        <translation>Votre création a été ajoutée à votre dossier Images</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>Copy Image</source>
        <translation>Copier l’image</translation>
    </message>
    <message>
        <source>Run Again</source>
        <translation>Relancer</translation>
    </message>
    <message>
        <source>Share new pictures to the global feed</source>
        <translation>Partager les nouvelles images dans le fil global</translation>
    </message>
    <message>
        <source>You don&apos;t seem to have mail configured on this computer. Try sending an email to</source>
        <translation>Aucune messagerie ne semble configurée sur cet ordinateur. Essayez d’écrire directement à</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothèque</translation>
    </message>
    <message>
        <source>Not a Pixovera picture</source>
        <translation>Ce n’est pas une image Pixovera</translation>
    </message>
    <message>
        <source>Drop a PNG picture saved by Pixovera to use its prompt and style again.</source>
        <translation>Déposez une image PNG enregistrée par Pixovera pour réutiliser son prompt et son style.</translation>
    </message>
</context>
<context>
    <name>RatingDialog</name>
    <message>
        <source>Click a star to rate it.</source>
        <translation>Cliquez sur une étoile pour noter.</translation>
    </message>
</context>
<context>
    <name>SettingsViewController</name>
    <message>
        <source>About Pixovera</source>
        <translation>À propos de Pixovera</translation>
    </message>
    <message>
        <source>Review on the app&apos;s page</source>
        <translation>Donner un avis sur la page de l’app</translation>
    </message>
</context>
<context>
    <name>WelcomeSheetPageView</name>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
</context>
</TS>
