#pragma once
// Joins the mode bar and the two editing bars once they exist: the mode bar switches the two,
// the land-editing bar hands the terrain's ambient fill to the mob-editing bar, and both editing
// bars reach the open map through the host.
class CModeBar;
class CMobEditBar;
class CLandEditBar;
class EditBarsHost;

void ConnectEditBars(CModeBar& mode, CMobEditBar& mob, CLandEditBar& land, EditBarsHost* host);
