// The picture accessors: each loads its picture from the program's resources
// on first use and hands out that same object for the rest of the run;
// nullptr while the picture is missing.
#pragma once

#include "framework/draw/Picture.h"

// The down flag (resource 169) and the up badge (178) of the sensor tiles.
PictureRef flag32();
PictureRef new32();
// The product logo (181); its white is transparent.
PictureRef logoFront();

// The 76 sensor icons, 48 x 48: ndNNNN48 is icon NNNN.
PictureRef nd000148();
PictureRef nd000248();
PictureRef nd000348();
PictureRef nd000448();
PictureRef nd000548();
PictureRef nd000648();
PictureRef nd000748();
PictureRef nd000848();
PictureRef nd000948();
PictureRef nd001048();
PictureRef nd001148();
PictureRef nd001248();
PictureRef nd001348();
PictureRef nd001448();
PictureRef nd001548();
PictureRef nd001648();
PictureRef nd001748();
PictureRef nd001848();
PictureRef nd001948();
PictureRef nd002048();
PictureRef nd002148();
PictureRef nd002248();
PictureRef nd002348();
PictureRef nd002448();
PictureRef nd002548();
PictureRef nd002648();
PictureRef nd002748();
PictureRef nd002848();
PictureRef nd002948();
PictureRef nd003048();
PictureRef nd003148();
PictureRef nd003248();
PictureRef nd003348();
PictureRef nd003448();
PictureRef nd003548();
PictureRef nd003648();
PictureRef nd003748();
PictureRef nd003848();
PictureRef nd003948();
PictureRef nd004048();
PictureRef nd004148();
PictureRef nd004248();
PictureRef nd004348();
PictureRef nd004448();
PictureRef nd004548();
PictureRef nd004648();
PictureRef nd004748();
PictureRef nd004848();
PictureRef nd004948();
PictureRef nd005048();
PictureRef nd005148();
PictureRef nd005248();
PictureRef nd005348();
PictureRef nd005448();
PictureRef nd005548();
PictureRef nd005648();
PictureRef nd005748();
PictureRef nd005848();
PictureRef nd005948();
PictureRef nd006048();
PictureRef nd006148();
PictureRef nd006248();
PictureRef nd006348();
PictureRef nd006448();
PictureRef nd006548();
PictureRef nd006648();
PictureRef nd006748();
PictureRef nd006848();
PictureRef nd006948();
PictureRef nd007048();
PictureRef nd007148();
PictureRef nd007248();
PictureRef nd007348();
PictureRef nd007448();
PictureRef nd007548();
PictureRef nd007648();
