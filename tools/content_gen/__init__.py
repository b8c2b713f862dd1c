"""The content generator's pieces; tools/make_content.py drives them."""
