#pragma once

// How a search dialog is called: the list alone, or the list with the search panel.
enum pgStyle { pgSingle, pgWordSearch };
