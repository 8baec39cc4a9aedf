<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutViewController</name>
    <message>
        <source>About Pixovera</source>
        <translation>Über Pixovera</translation>
    </message>
    <message>
        <source>Data folder</source>
        <translation>Datenordner</translation>
    </message>
    <message>
        <source>Licences</source>
        <translation>Lizenzen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>FeedViewController</name>
    <message>
        <source>See all</source>
        <translation>Alle zeigen</translation>
    </message>
    <message>
        <source>Every picture made here</source>
        <translation>Jedes hier erstellte Bild</translation>
    </message>
</context>
<context>
    <name>LibraryDetailView</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Run Again</source>
        <translation>Erneut ausführen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Quadrat</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>Style: %1</source>
        <translation>Stil: %1</translation>
    </message>
    <message>
        <source>Model: %1</source>
        <translation>Modell: %1</translation>
    </message>
    <message>
        <source>Shape: %1</source>
        <translation>Format: %1</translation>
    </message>
    <message>
        <source>Made: %1</source>
        <translation>Erstellt: %1</translation>
    </message>
    <message>
        <source>Published to the feed</source>
        <translation>Im Feed veröffentlicht</translation>
    </message>
    <message>
        <source>Private</source>
        <translation>Privat</translation>
    </message>
</context>
<context>
    <name>LibraryViewController</name>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Stil</translation>
    </message>
    <message>
        <source>Picture deleted</source>
        <translation>Bild gelöscht</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Search prompts and styles</source>
        <translation>Prompts und Stile durchsuchen</translation>
    </message>
    <message>
        <source>Search pictures</source>
        <translation>Bilder durchsuchen</translation>
    </message>
    <message>
        <source>Style filter</source>
        <translation>Stilfilter</translation>
    </message>
    <message>
        <source>All styles</source>
        <translation>Alle Stile</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>The pictures could not be read.</source>
        <translation>Die Bilder konnten nicht gelesen werden.</translation>
    </message>
    <message>
        <source>No pictures match</source>
        <translation>Keine passenden Bilder</translation>
    </message>
    <message>
        <source>No pictures yet</source>
        <translation>Noch keine Bilder</translation>
    </message>
    <message>
        <source>Delete this picture?</source>
        <translation>Dieses Bild löschen?</translation>
    </message>
    <message>
        <source>It is removed from this installation&apos;s library.</source>
        <translation>Es wird aus der Bibliothek dieser Installation entfernt.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>The picture could not be deleted.</source>
        <translation>Das Bild konnte nicht gelöscht werden.</translation>
    </message>
</context>
<context>
    <name>OptionalViewSheet</name>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>More information</source>
        <translation>Weitere Informationen</translation>
    </message>
</context>
<context>
    <name>Pixovera</name>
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
        <translation>Aquarell</translation>
    </message>
    <message>
        <source>Cartoon</source>
        <translation>Cartoon</translation>
    </message>
    <message>
        <source>Cinema</source>
        <translation>Kino</translation>
    </message>
    <message>
        <source>Tattoo</source>
        <translation>Tattoo</translation>
    </message>
    <message>
        <source>Tarot</source>
        <translation>Tarot</translation>
    </message>
    <message>
        <source>Figure</source>
        <translation>Figur</translation>
    </message>
    <message>
        <source>Funko</source>
        <translation>Funko</translation>
    </message>
    <message>
        <source>Emoji</source>
        <translation>Emoji</translation>
    </message>
    <message>
        <source>Invite</source>
        <translation>Einladung</translation>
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
        <translation>Comic</translation>
    </message>
    <message>
        <source>Doll</source>
        <translation>Puppe</translation>
    </message>
    <message>
        <source>Album Art</source>
        <translation>Albumcover</translation>
    </message>
    <message>
        <source>Lego</source>
        <translation>Lego</translation>
    </message>
    <message>
        <source>Feed</source>
        <translation>Feed</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Pixovera quit unexpectedly</source>
        <translation>Pixovera wurde unerwartet beendet</translation>
    </message>
    <message>
        <source>A report was saved to %1.</source>
        <translation>Ein Bericht wurde unter %1 gespeichert.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Tabs</source>
        <translation>Tabs</translation>
    </message>
    <message>
        <source>In progress</source>
        <translation>Läuft</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Rating</source>
        <translation>Bewertung</translation>
    </message>
    <message>
        <source>%1 of 5 stars</source>
        <translation>%1 von 5 Sternen</translation>
    </message>
    <message>
        <source>Enjoying %1?</source>
        <translation>Gefällt dir %1?</translation>
    </message>
    <message>
        <source>Tap a star to rate it.</source>
        <translation>Tippe auf einen Stern, um zu bewerten.</translation>
    </message>
    <message>
        <source>Not Now</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Refreshing</source>
        <translation>Wird aktualisiert</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Copy Link</source>
        <translation>Link kopieren</translation>
    </message>
    <message>
        <source>Open Link</source>
        <translation>Link öffnen</translation>
    </message>
    <message>
        <source>Saved!</source>
        <translation>Gespeichert!</translation>
    </message>
    <message>
        <source>Added your creation to camera roll</source>
        <translation>Deine Kreation liegt jetzt in deinen Bildern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Error: Could not save</source>
        <translation>Fehler: Speichern fehlgeschlagen</translation>
    </message>
    <message>
        <source>Are you ready to create your first AI artwork?</source>
        <translation>Bereit für dein erstes KI-Kunstwerk?</translation>
    </message>
    <message>
        <source>Are you enjoying your AI generations?</source>
        <translation>Gefallen dir deine KI-Bilder?</translation>
    </message>
    <message>
        <source>Yes, lets do it!</source>
        <translation>Ja, los geht’s!</translation>
    </message>
    <message>
        <source>Yes, I love it!</source>
        <translation>Ja, total!</translation>
    </message>
    <message>
        <source>Not sure yet</source>
        <translation>Weiß noch nicht</translation>
    </message>
    <message>
        <source>No, I have some issues</source>
        <translation>Nein, es hakt noch</translation>
    </message>
    <message>
        <source>Share with a friend</source>
        <translation>Mit Freunden teilen</translation>
    </message>
    <message>
        <source>Submit feedback</source>
        <translation>Feedback geben</translation>
    </message>
    <message>
        <source>Review on App Store</source>
        <translation>Im App Store bewerten</translation>
    </message>
    <message>
        <source>Remove Watermark</source>
        <translation>Wasserzeichen entfernen</translation>
    </message>
    <message>
        <source>Try out Loomwise</source>
        <translation>Loomwise ausprobieren</translation>
    </message>
    <message>
        <source>Contact Us</source>
        <translation>Kontakt</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Mail not configured</source>
        <translation>Keine E-Mail eingerichtet</translation>
    </message>
    <message>
        <source>You don&apos;t seem to have mail configured on your phone. Try sending an email to</source>
        <translation>Auf deinem Gerät ist offenbar kein E-Mail-Programm eingerichtet. Schreib uns direkt an</translation>
    </message>
    <message>
        <source> directly</source>
        <translation>.</translation>
    </message>
    <message>
        <source>Send Suggestion</source>
        <translation>Vorschlag senden</translation>
    </message>
    <message>
        <source>Send us feedback on what you&apos;d like to see in the app</source>
        <translation>Sag uns, was du dir in der App wünschst</translation>
    </message>
    <message>
        <source>Enter suggestion</source>
        <translation>Vorschlag eingeben</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Run again</source>
        <translation>Nochmal</translation>
    </message>
    <message>
        <source>Save ↓</source>
        <translation>Sichern ↓</translation>
    </message>
    <message>
        <source>Share ⌘</source>
        <translation>Teilen ⌘</translation>
    </message>
    <message>
        <source>Write this prompt on the generator tab</source>
        <translation>Diesen Prompt im Generator verwenden</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save to your Pictures folder</source>
        <translation>Im Ordner „Bilder“ speichern</translation>
    </message>
    <message>
        <source>Share a link to Pixovera with this picture</source>
        <translation>Einen Link zu Pixovera mit diesem Bild teilen</translation>
    </message>
    <message>
        <source>Loading picture</source>
        <translation>Bild wird geladen</translation>
    </message>
    <message>
        <source> in </source>
        <translation> in </translation>
    </message>
    <message>
        <source>Global</source>
        <translation>Global</translation>
    </message>
    <message>
        <source>My History</source>
        <translation>Mein Verlauf</translation>
    </message>
    <message>
        <source>Feed scope</source>
        <translation>Feed-Auswahl</translation>
    </message>
    <message>
        <source>The feed could not be loaded.</source>
        <translation>Der Feed konnte nicht geladen werden.</translation>
    </message>
    <message>
        <source>Make a generation to see your history here</source>
        <translation>Erstelle ein Bild, um hier deinen Verlauf zu sehen</translation>
    </message>
    <message>
        <source>Generating your art now...</source>
        <translation>Dein Kunstwerk entsteht …</translation>
    </message>
    <message>
        <source>Generating...</source>
        <translation>Wird erstellt …</translation>
    </message>
    <message>
        <source>Working our magic...</source>
        <translation>Wir zaubern …</translation>
    </message>
    <message>
        <source>Crafting your masterpiece...</source>
        <translation>Dein Meisterwerk entsteht …</translation>
    </message>
    <message>
        <source>Firing up our generator...</source>
        <translation>Der Generator läuft an …</translation>
    </message>
    <message>
        <source>Making your creation...</source>
        <translation>Deine Kreation entsteht …</translation>
    </message>
    <message>
        <source>Improve</source>
        <translation>Verbessern</translation>
    </message>
    <message>
        <source>Put this prompt back into the prompt field</source>
        <translation>Diesen Prompt wieder ins Eingabefeld setzen</translation>
    </message>
    <message>
        <source>Describe how to improve this picture</source>
        <translation>Beschreiben, wie dieses Bild besser werden soll</translation>
    </message>
    <message>
        <source>Save to your Pictures folder (Ctrl+S)</source>
        <translation>Im Ordner „Bilder“ speichern (Strg+S)</translation>
    </message>
    <message>
        <source>Generating</source>
        <translation>Wird erstellt</translation>
    </message>
    <message>
        <source>Check out this art I made with this app called Pixovera</source>
        <translation>Schau dir dieses Bild an, das ich mit der App Pixovera gemacht habe</translation>
    </message>
    <message>
        <source>Create your own art</source>
        <translation>Gestalte dein eigenes Kunstwerk</translation>
    </message>
    <message>
        <source>Enter your own prompt</source>
        <translation>Gib deinen eigenen Prompt ein</translation>
    </message>
    <message>
        <source>Describe a scene to generate</source>
        <translation>Beschreibe eine Szene</translation>
    </message>
    <message>
        <source>Write a new prompt</source>
        <translation>Schreib einen neuen Prompt</translation>
    </message>
    <message>
        <source>Your AI generation contained content that may not be suitable for all audiences. Please try again.</source>
        <translation>Dein KI-Bild enthielt Inhalte, die möglicherweise nicht für alle geeignet sind. Bitte versuche es erneut.</translation>
    </message>
    <message>
        <source>Please keep in mind your AI generations are viewable on the global feed. Your submitted AI content may not be suitable for all audiences.</source>
        <translation>Denk daran, dass deine KI-Bilder im globalen Feed für alle sichtbar sind. Deine Inhalte sind möglicherweise nicht für alle geeignet.</translation>
    </message>
    <message>
        <source>Generator</source>
        <translation>Generator</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Tell us how you like Pixovera</source>
        <translation>Sag uns, wie dir Pixovera gefällt</translation>
    </message>
    <message>
        <source>Styles</source>
        <translation>Stile</translation>
    </message>
    <message>
        <source>Sample prompts</source>
        <translation>Beispiel-Prompts</translation>
    </message>
    <message>
        <source>Improve your generation</source>
        <translation>Verbessere dein Bild</translation>
    </message>
    <message>
        <source>Pixovera High Traffic Warning</source>
        <translation>Pixovera ist stark ausgelastet</translation>
    </message>
    <message>
        <source>Our service is currently experiencing unusually high generation volumes. Please try again later.</source>
        <translation>Unser Dienst erhält gerade ungewöhnlich viele Anfragen. Bitte versuche es später noch einmal.</translation>
    </message>
    <message>
        <source>Failed to generate image</source>
        <translation>Bild konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>Unfortunately there was an error generating your image. Please try again later.</source>
        <translation>Beim Erstellen deines Bildes ist leider ein Fehler aufgetreten. Bitte versuche es später noch einmal.</translation>
    </message>
    <message>
        <source>Sensitive Content Detected</source>
        <translation>Heikle Inhalte erkannt</translation>
    </message>
    <message>
        <source>Start writing your first prompt here</source>
        <translation>Schreib hier deinen ersten Prompt</translation>
    </message>
    <message>
        <source>Fantasy</source>
        <translation>Fantasy</translation>
    </message>
    <message>
        <source>Landscapes</source>
        <translation>Landschaften</translation>
    </message>
    <message>
        <source>Cartoons</source>
        <translation>Cartoons</translation>
    </message>
    <message>
        <source>Funny Art</source>
        <translation>Lustiges</translation>
    </message>
    <message>
        <source>Business Logo</source>
        <translation>Firmenlogo</translation>
    </message>
    <message>
        <source>Invitations</source>
        <translation>Einladungen</translation>
    </message>
    <message>
        <source>Anime</source>
        <translation>Anime</translation>
    </message>
    <message>
        <source>Sci-Fi</source>
        <translation>Sci-Fi</translation>
    </message>
    <message>
        <source>Nature</source>
        <translation>Natur</translation>
    </message>
    <message>
        <source>Interior Design</source>
        <translation>Einrichtung</translation>
    </message>
    <message>
        <source>Food</source>
        <translation>Essen</translation>
    </message>
    <message>
        <source>Animals</source>
        <translation>Tiere</translation>
    </message>
    <message>
        <source>Cars</source>
        <translation>Autos</translation>
    </message>
    <message>
        <source>Continue →</source>
        <translation>Weiter →</translation>
    </message>
    <message>
        <source>What kind of art do you want to create?</source>
        <translation>Welche Art von Kunst möchtest du erschaffen?</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Welcome to Pixovera</source>
        <translation>Willkommen!</translation>
    </message>
    <message>
        <source>Fast Art Generation</source>
        <translation>Kunst im Handumdrehen</translation>
    </message>
    <message>
        <source>Generate beautiful AI art in an instant. We use the most powerful models available to imagine your ideas.</source>
        <translation>Erstelle in Sekunden schöne KI-Kunst. Wir nutzen die stärksten verfügbaren Modelle, um deine Ideen umzusetzen.</translation>
    </message>
    <message>
        <source>Fine-Tuned Styles</source>
        <translation>Ausgefeilte Stile</translation>
    </message>
    <message>
        <source>Make your ideas ready for use with dozens of styles to choose from.</source>
        <translation>Bring deine Ideen in Form – mit Dutzenden Stilen zur Auswahl.</translation>
    </message>
    <message>
        <source>Global Feed</source>
        <translation>Globaler Feed</translation>
    </message>
    <message>
        <source>Need inspiration? Browse creativity from around the world to find your next great idea.</source>
        <translation>Keine Idee? Stöbere in Kreationen aus aller Welt und finde deine nächste große Idee.</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Quadrat</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Keep new pictures private</source>
        <translation>Neue Bilder privat halten</translation>
    </message>
    <message>
        <source>Cancel generation</source>
        <translation>Erstellung abbrechen</translation>
    </message>
    <message>
        <source>Stop making this picture (Esc)</source>
        <translation>Dieses Bild nicht mehr erstellen (Esc)</translation>
    </message>
    <message>
        <source>Kept private: only in your library</source>
        <translation>Privat: nur in deiner Bibliothek</translation>
    </message>
    <message>
        <source>Added your creation to your Pictures folder</source>
        <translation>Dein Werk liegt jetzt in deinem Bilderordner</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Im Ordner zeigen</translation>
    </message>
    <message>
        <source>Copy Image</source>
        <translation>Bild kopieren</translation>
    </message>
    <message>
        <source>Run Again</source>
        <translation>Erneut ausführen</translation>
    </message>
    <message>
        <source>Share new pictures to the global feed</source>
        <translation>Neue Bilder im globalen Feed teilen</translation>
    </message>
    <message>
        <source>You don&apos;t seem to have mail configured on this computer. Try sending an email to</source>
        <translation>Auf diesem Computer scheint keine E-Mail eingerichtet zu sein. Schreib stattdessen eine E-Mail an</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
    <message>
        <source>Not a Pixovera picture</source>
        <translation>Kein Pixovera-Bild</translation>
    </message>
    <message>
        <source>Drop a PNG picture saved by Pixovera to use its prompt and style again.</source>
        <translation>Zieh ein von Pixovera gespeichertes PNG-Bild hierher, um seinen Prompt und Stil wiederzuverwenden.</translation>
    </message>
</context>
<context>
    <name>RatingDialog</name>
    <message>
        <source>Click a star to rate it.</source>
        <translation>Klicke auf einen Stern, um zu bewerten.</translation>
    </message>
</context>
<context>
    <name>SettingsViewController</name>
    <message>
        <source>About Pixovera</source>
        <translation>Über Pixovera</translation>
    </message>
    <message>
        <source>Review on the app&apos;s page</source>
        <translation>Auf der App-Seite bewerten</translation>
    </message>
</context>
<context>
    <name>WelcomeSheetPageView</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
</context>
</TS>
