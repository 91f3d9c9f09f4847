// Never run: linked against the libraries the game opens only when it needs them (the sound mixer and the
// web library), so that their run-time package dependencies can be computed from a binary that names them
// the way the game's own binary names the libraries it links.
int main() {
    return 0;
}
