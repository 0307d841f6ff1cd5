"""Gumshade's content generator: every picture, font, sound and track the game ships."""
